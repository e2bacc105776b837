#pragma once
// The editor's side of the link with the mascot: marks the text area's native window,
// publishes its line metrics there, and scrolls on the mascot's request.

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <array>

#include "host/x11/edit_link.h"

namespace zuna::memo {

class MemoEdit;

class EditAreaLink : public QObject, public QAbstractNativeEventFilter {
public:
    // Makes the edit's viewport a native window; does nothing off X11.
    explicit EditAreaLink(MemoEdit* edit);
    ~EditAreaLink() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Writes the current metrics to the area's property when they changed.
    void publish();

    MemoEdit* edit_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t area_ = 0;
    xcb_atom_t areaAtom_ = XCB_ATOM_NONE;
    xcb_atom_t scrollAtom_ = XCB_ATOM_NONE;
    uint32_t serial_ = 0;
    std::array<uint32_t, editlink::FieldCount> published_{};
};

}  // namespace zuna::memo

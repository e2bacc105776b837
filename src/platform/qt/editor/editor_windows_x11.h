#pragma once
// The mascot's side of the link to zuna-memo's text area, over Qt's own xcb connection.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>

#include "platform/platform.h"
#include "platform/qt/editor/edit_link.h"

namespace zuna {

class EditorWindowsX11 : public EditorWindows {
public:
    // Uses the running QGuiApplication's X connection; every call finds nothing without one.
    EditorWindowsX11();
    explicit EditorWindowsX11(xcb_connection_t* connection);

    // A text area found before the window manager has shown its window is waited for (two
    // seconds at most), so that its position on the screen is the final one.
    WinId findTextArea(WinId topLevel) override;
    // Waits (a second at most) until the editor has published the new position.
    bool lineScroll(WinId area, int lines) override;
    POINT areaOrigin(WinId area) override;
    int32_t lineTop(WinId area, int line) override;
    int64_t processId(WinId topLevel) override;
    // The frame is the window's ancestor just below the root.
    POINT frameOrigin(WinId topLevel) override;

private:
    using Fields = std::array<uint32_t, editlink::FieldCount>;
    // The area's published fields; false when the window is gone or carries none.
    bool readFields(xcb_window_t area, Fields& out);
    void waitViewable(xcb_window_t w);

    xcb_connection_t* c_ = nullptr;
    xcb_atom_t areaAtom_ = XCB_ATOM_NONE;
    xcb_atom_t scrollAtom_ = XCB_ATOM_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    uint32_t nextSerial_ = 0;
};

}  // namespace zuna

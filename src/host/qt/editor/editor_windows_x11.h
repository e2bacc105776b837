#pragma once
// The mascot's side of the link to zuna-memo's text area, over Qt's own xcb connection.
//
// The X server and the link speak device pixels; the mascot's window moves in Qt's logical
// pixels, which a scaled screen (QT_SCALE_FACTOR, a font DPI above 96) makes larger. Every
// place and length handed to the mascot is in its own pixels.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>

#include "host/x11/edit_link.h"
#include "state/platform.h"

namespace zuna {

class EditorWindowsX11 : public EditorWindows {
public:
    // Uses the running QGuiApplication's X connection and its screens' scale; every call
    // finds nothing without one.
    EditorWindowsX11();
    // Over another connection, in device pixels: what the X server says, unconverted.
    explicit EditorWindowsX11(xcb_connection_t* connection);

    // A text area found before the window manager has shown its window is waited for (two
    // seconds at most), so that its position on the screen is the final one.
    WinId findTextArea(WinId topLevel) override;
    // Waits (a second at most) until the editor has published the new position.
    bool lineScroll(WinId area, int lines) override;
    POINT areaOrigin(WinId area) override;
    double lineTop(WinId area, int line) override;
    int64_t processId(WinId topLevel) override;
    // The frame is the window's ancestor just below the root.
    POINT frameOrigin(WinId topLevel) override;

private:
    using Fields = std::array<uint32_t, editlink::FieldCount>;
    // The area's published fields; false when the window is gone or carries none.
    bool readFields(xcb_window_t area, Fields& out);
    void waitViewable(xcb_window_t w);
    // A window's top-left corner on the screen in device pixels; false when it is gone.
    bool deviceOrigin(xcb_window_t w, POINT& out);
    // A point on the screen from device pixels into the mascot's.
    POINT toMascot(POINT device) const;
    // Device pixels per mascot pixel on the screen showing the device point.
    double deviceRatioAt(POINT device) const;

    xcb_connection_t* c_ = nullptr;
    xcb_atom_t areaAtom_ = XCB_ATOM_NONE;
    xcb_atom_t scrollAtom_ = XCB_ATOM_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    uint32_t nextSerial_ = 0;
    bool mascotPixels_ = false;  // convert to Qt's logical pixels
};

}  // namespace zuna

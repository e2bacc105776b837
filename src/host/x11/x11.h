#pragma once
// Small helpers over Qt's own xcb connection, for what Qt does not offer.

#include <xcb/xcb.h>

#include <QLoggingCategory>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// What the program sees of the X server and the window manager: the window search, the
// minimised state, keep-above, captions and shapes. Off by default; turned on with Qt's logging
// rules, QT_LOGGING_RULES="zuna.x11.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcX11)

namespace zuna::qt {

struct XcbFree {
    void operator()(void* p) const noexcept { std::free(p); }
};
// One reply of the X server, owned; empty when the request failed. Every reply the program and
// its tools take is owned through TakeReply.
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// The reply to a request, e.g. TakeReply(xcb_query_tree_reply, c, cookie). An error (a window
// that has gone) gives an empty reply and is dropped here instead of reaching Qt's event queue.
template <typename T, typename Cookie>
XcbReply<T> TakeReply(T* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                      xcb_connection_t* c, Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    XcbReply<T> r(reply(c, cookie, &error));
    std::free(error);
    return r;
}

// Qt's connection to the X server, nullptr when the application does not run on xcb.
xcb_connection_t* xConnection();
xcb_window_t xRoot();
// The atom of a name on connection c, created when the server has none yet; XCB_ATOM_NONE
// without a connection or on any error.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name);
// The same on Qt's connection, each name asked of the server once.
xcb_atom_t atom(const char* name);
// Asks for every name not asked yet in one round trip, so that atom() answers them at once.
void prefetchAtoms(std::initializer_list<const char*> names);
// A property's raw bytes (format 8) or 32-bit items, empty when absent or on any error.
std::string propertyBytes(xcb_window_t w, xcb_atom_t property, xcb_atom_t type);
std::vector<uint32_t> propertyLongs(xcb_window_t w, xcb_atom_t property, xcb_atom_t type);
bool hasProperty(xcb_window_t w, xcb_atom_t property);
// A caption property's text in UTF-8, up to its first NUL: COMPOUND_TEXT (how Xlib and Xt
// programs write a title outside Latin-1) decoded, any other type taken as it is.
std::string captionText(xcb_atom_t type, std::string bytes);
// Waits until the X server has handled every request sent so far.
void sync();
// Asks the window manager to restack client window w as a pager does (_NET_RESTACK_WINDOW, which
// window managers carry out whoever has the keyboard): mode XCB_STACK_MODE_ABOVE or _BELOW the
// client window sibling of the same layer, or to the top or bottom of its layer without one.
// False, and nothing asked, when the window manager knows no such message.
bool restackAsPager(xcb_window_t w, xcb_window_t sibling, uint32_t mode);
// A plain request to raise window w to the top of its layer (what QWindow::raise asks).
void raiseWindow(xcb_window_t w);

}  // namespace zuna::qt

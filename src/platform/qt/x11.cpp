/*
 * Wraps the xcb connection that Qt already owns in helpers for atoms, window properties, stacking
 * and waiting on the server. The connection is looked up through Qt when needed and not stored
 * here, and a property read without one comes back empty. The property functions share one fetch,
 * and the two that return values check the reply's format before using its bytes.
 */
#include "platform/qt/x11.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

Q_LOGGING_CATEGORY(lcX11, "zuna.x11", QtInfoMsg)

namespace zuna::qt {

xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t xRoot() {
    xcb_connection_t* c = xConnection();
    if (!c) return 0;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return s ? s->root : 0;
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    if (!c || !name) return XCB_ATOM_NONE;
    // The caller owns an xcb reply and must release it with free, hence the deleter; a failed
    // request gives a null reply.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_atom_t atom(const char* name) {
    static std::map<std::string, xcb_atom_t> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    xcb_connection_t* c = xConnection();
    // Returns before the cache is written, so a call made too early does not stop a later one from
    // finding the atom.
    if (!c) return XCB_ATOM_NONE;
    const xcb_atom_t a = internAtom(c, name);
    cache[name] = a;
    return a;
}

namespace {
std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> getProperty(xcb_window_t w,
                                                                            xcb_atom_t p,
                                                                            xcb_atom_t type) {
    xcb_connection_t* c = xConnection();
    xcb_get_property_reply_t* r = nullptr;
    // The length limit counts 32-bit units, so at most 16384 bytes arrive and a longer property is
    // cut there.
    if (c && w && p)
        r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, p, type, 0, 4096), nullptr);
    return {r, &std::free};
}
}  // namespace

std::string propertyBytes(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    auto r = getProperty(w, property, type);
    if (!r || r->format != 8 || r->type == XCB_ATOM_NONE) return std::string();
    const char* v = static_cast<const char*>(xcb_get_property_value(r.get()));
    return std::string(v, static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
}

std::vector<uint32_t> propertyLongs(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    auto r = getProperty(w, property, type);
    if (!r || r->format != 32 || r->type == XCB_ATOM_NONE) return {};
    const uint32_t* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    // The value length is in bytes: 12 bytes give 3 items.
    return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

bool hasProperty(xcb_window_t w, xcb_atom_t property) {
    auto r = getProperty(w, property, XCB_GET_PROPERTY_TYPE_ANY);
    // The server answers for an absent property too, with type None, so a reply alone proves
    // nothing.
    return r && r->type != XCB_ATOM_NONE;
}

bool restackAsPager(xcb_window_t w, xcb_window_t sibling, uint32_t mode) {
    xcb_connection_t* c = xConnection();
    const xcb_window_t root = xRoot();
    if (!c || !w || !root) return false;
    const xcb_atom_t restack = atom("_NET_RESTACK_WINDOW");
    const std::vector<uint32_t> supported =
        propertyLongs(root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    // Without the window manager's support the message would have no effect, so false tells the
    // caller that nothing was sent.
    if (std::find(supported.begin(), supported.end(), restack) == supported.end()) return false;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = restack;
    e.data.data32[0] = 2;  // from a pager
    e.data.data32[1] = sibling;
    e.data.data32[2] = mode;
    // Sent to the root with these masks, the message reaches the window manager, which listens
    // there for substructure requests. True therefore means sent, not that the window has moved in
    // the stack.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    return true;
}

void raiseWindow(xcb_window_t w) {
    xcb_connection_t* c = xConnection();
    if (!c || !w) return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
}

void sync() {
    xcb_connection_t* c = xConnection();
    if (!c) return;
    xcb_flush(c);
    // The focus itself is of no interest. The server handles a connection's requests in order, so
    // once this reply arrives the earlier ones have been handled.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace zuna::qt

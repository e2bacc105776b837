/*
 * Borrows the xcb connection Qt already holds and runs atom, property, caption and stacking
 * requests over it. Atoms go through one map shared by the single lookup and the prefetch, so a
 * name fetched by either is answered locally afterwards. Replies are owned through TakeReply, and
 * a missing connection or a failed request ends in an empty or false result. The requests without
 * a reply are flushed at once, since nothing else here would push them out.
 */
#include "host/x11/x11.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "host/x11/compound_text.h"

Q_LOGGING_CATEGORY(lcX11, "zuna.x11", QtInfoMsg)

namespace zuna::qt {

namespace {
std::map<std::string, xcb_atom_t>& atomCache() {
    static std::map<std::string, xcb_atom_t> cache;
    return cache;
}

QNativeInterface::QX11Application* x11App() {
    // Null before the application object exists and on platforms other than xcb; the functions
    // below take their "no connection" path from this.
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}
}  // namespace

xcb_connection_t* xConnection() {
    auto* x11 = x11App();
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
    auto r = TakeReply(xcb_intern_atom_reply, c,
                       xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_atom_t atom(const char* name) {
    auto& cache = atomCache();
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    xcb_connection_t* c = xConnection();
    // Returns without touching the cache, so the name can still be asked once a connection exists.
    if (!c) return XCB_ATOM_NONE;
    const xcb_atom_t a = internAtom(c, name);
    cache[name] = a;
    return a;
}

void prefetchAtoms(std::initializer_list<const char*> names) {
    xcb_connection_t* c = xConnection();
    if (!c) return;
    auto& cache = atomCache();
    std::vector<std::pair<const char*, xcb_intern_atom_cookie_t>> asked;
    for (const char* name : names)
        if (!cache.count(name))
            asked.emplace_back(
                name, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name));
    // Replies are read only after every request is queued: waiting for the first sends them all,
    // so four new names cost one wait, not four.
    for (auto& [name, cookie] : asked) {
        auto r = TakeReply(xcb_intern_atom_reply, c, cookie);
        cache[name] = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }
}

namespace {
XcbReply<xcb_get_property_reply_t> getProperty(xcb_window_t w, xcb_atom_t p, xcb_atom_t type) {
    xcb_connection_t* c = xConnection();
    if (!c || !w || !p) return nullptr;
    // The length counts 32-bit units: 4096 of them bring back at most 16384 bytes.
    return TakeReply(xcb_get_property_reply, c, xcb_get_property(c, 0, w, p, type, 0, 4096));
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
    // xcb gives the value's length in bytes, so 12 bytes make 3 items.
    return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

bool hasProperty(xcb_window_t w, xcb_atom_t property) {
    auto r = getProperty(w, property, XCB_GET_PROPERTY_TYPE_ANY);
    // A property that exists but is empty still has a type, and counts as present.
    return r && r->type != XCB_ATOM_NONE;
}

std::string captionText(xcb_atom_t type, std::string bytes) {
    // The test for XCB_ATOM_NONE comes first because atom() also returns it without a connection,
    // and the two would then compare equal.
    if (type != XCB_ATOM_NONE && !bytes.empty() && type == atom("COMPOUND_TEXT")) {
        auto* x11 = x11App();
        if (auto text = CompoundTextToUtf8(x11 ? x11->display() : nullptr, type, bytes))
            return *text;
        qCDebug(lcX11, "caption in COMPOUND_TEXT not decoded: taken as it is");
    }
    // Reached by undecoded COMPOUND_TEXT too: the bytes "ab", NUL, "cd" give "ab".
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    return bytes;
}

bool restackAsPager(xcb_window_t w, xcb_window_t sibling, uint32_t mode) {
    xcb_connection_t* c = xConnection();
    const xcb_window_t root = xRoot();
    if (!c || !w || !root) return false;
    const xcb_atom_t restack = atom("_NET_RESTACK_WINDOW");
    const std::vector<uint32_t> supported =
        propertyLongs(root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(), restack) == supported.end()) return false;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = restack;
    e.data.data32[0] = 2;  // from a pager
    e.data.data32[1] = sibling;
    e.data.data32[2] = mode;
    // Addressed to the root with the substructure masks, which the window manager selects there;
    // e.window tells it which client is meant.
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
    // The focus itself is not wanted. The server handles a connection's requests in order, so this
    // reply proves the earlier ones are done.
    TakeReply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
}

}  // namespace zuna::qt

#include "host/qt/window_walk.h"

#include <algorithm>

#include "host/qt/frame_client.h"
#include "host/x11/x11.h"

namespace zuna::qt {
namespace {

// The longest caption or class name read, in 32-bit units: far beyond the 99 characters the
// search compares.
constexpr uint32_t kTextLongs = 4096;

// Sends requests and counts them, and the round trips that wait on their replies.
struct Requests {
    xcb_connection_t* c;
    WalkCounts& n;

    xcb_query_tree_cookie_t tree(xcb_window_t w) {
        ++n.requests;
        return xcb_query_tree(c, w);
    }
    xcb_get_window_attributes_cookie_t attributes(xcb_window_t w) {
        ++n.requests;
        return xcb_get_window_attributes(c, w);
    }
    // longs 0 asks only whether the property is there, its type and its length.
    xcb_get_property_cookie_t property(xcb_window_t w, xcb_atom_t p, xcb_atom_t type,
                                       uint32_t longs) {
        ++n.requests;
        return xcb_get_property(c, 0, w, p, type, 0, longs);
    }
    // Before the first reply of a batch of requests sent together.
    void roundTrip() { ++n.roundTrips; }
    template <typename T, typename Cookie>
    XcbReply<T> reply(T* (*take)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
        return TakeReply(take, c, cookie);
    }
};

// The atoms of a walk, asked once before it.
struct Atoms {
    xcb_atom_t wmState = atom("WM_STATE");
    xcb_atom_t netName = atom("_NET_WM_NAME");
    xcb_atom_t utf8 = atom("UTF8_STRING");
};

std::vector<XWindow> childrenTopFirst(const XcbReply<xcb_query_tree_reply_t>& r) {
    if (!r) return {};
    const xcb_window_t* k = xcb_query_tree_children(r.get());
    std::vector<XWindow> out(k, k + xcb_query_tree_children_length(r.get()));
    // The server lists them from the bottom of the stacking order up.
    std::reverse(out.begin(), out.end());
    return out;
}

bool present(const XcbReply<xcb_get_property_reply_t>& r) {
    return r && r->type != XCB_ATOM_NONE;
}

bool presentAs(const XcbReply<xcb_get_property_reply_t>& r, xcb_atom_t type) {
    return r && r->type == type && (r->bytes_after > 0 || xcb_get_property_value_length(r.get()));
}

std::string bytesOf(const XcbReply<xcb_get_property_reply_t>& r) {
    if (!r || r->format != 8 || r->type == XCB_ATOM_NONE) return std::string();
    const char* v = static_cast<const char*>(xcb_get_property_value(r.get()));
    return std::string(v, static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
}

std::string captionOf(const XcbReply<xcb_get_property_reply_t>& r) {
    return captionText(r ? r->type : xcb_atom_t{XCB_ATOM_NONE}, bytesOf(r));
}

// WM_CLASS holds instance NUL class NUL.
std::string classOf(const std::string& v) {
    const std::size_t nul = v.find('\0');
    if (nul == std::string::npos) return std::string();
    std::string cls = v.substr(nul + 1);
    const std::size_t end = cls.find('\0');
    if (end != std::string::npos) cls.resize(end);
    return cls;
}

// The root's children, from the top of the stacking order down.
std::vector<XWindow> readRootChildren(Requests& ask, xcb_window_t root) {
    const auto cookie = ask.tree(root);
    ask.roundTrip();
    return childrenTopFirst(ask.reply(xcb_query_tree_reply, cookie));
}

// Each child of the root: whether it is still there, whether it is override-redirect, its
// WM_STATE and its children, all in one round trip. A child gone meanwhile is left out.
std::vector<FrameReading> readTopWindows(Requests& ask, const Atoms& atoms,
                                         const std::vector<XWindow>& top) {
    struct TopCookies {
        xcb_get_window_attributes_cookie_t attrs;
        xcb_get_property_cookie_t state;
        xcb_query_tree_cookie_t tree;
    };
    std::vector<TopCookies> cookies;
    cookies.reserve(top.size());
    for (XWindow w : top)
        cookies.push_back({ask.attributes(w),
                           ask.property(w, atoms.wmState, XCB_GET_PROPERTY_TYPE_ANY, 0),
                           ask.tree(w)});
    ask.roundTrip();
    std::vector<FrameReading> readings;
    for (std::size_t i = 0; i < top.size(); ++i) {
        auto attrs = ask.reply(xcb_get_window_attributes_reply, cookies[i].attrs);
        auto state = ask.reply(xcb_get_property_reply, cookies[i].state);
        auto tree = ask.reply(xcb_query_tree_reply, cookies[i].tree);
        if (!attrs || !tree) {
            qCDebug(lcX11, "root child 0x%x: gone", top[i]);
            continue;
        }
        FrameReading r;
        r.top = top[i];
        r.overrideRedirect = attrs->override_redirect;
        r.probed[top[i]] = WindowFacts{present(state), childrenTopFirst(tree)};
        readings.push_back(std::move(r));
    }
    return readings;
}

// The clients inside the frames: every frame's next step at once, one round trip a step.
void findClients(Requests& ask, const Atoms& atoms, ClientSearch& search) {
    for (SearchRound round = search.next(); !round.empty(); round = search.next()) {
        std::vector<std::pair<xcb_get_property_cookie_t, xcb_query_tree_cookie_t>> probes;
        for (const ProbeAsk& p : round.probes)
            probes.emplace_back(
                ask.property(p.probe.window, atoms.wmState, XCB_GET_PROPERTY_TYPE_ANY, 0),
                p.probe.children ? ask.tree(p.probe.window) : xcb_query_tree_cookie_t{0});
        std::vector<xcb_get_property_cookie_t> classes;
        for (const ClassAsk& k : round.classes)
            classes.push_back(ask.property(k.window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0));
        ask.roundTrip();
        for (std::size_t i = 0; i < round.probes.size(); ++i) {
            WindowFacts facts;
            facts.hasState = present(ask.reply(xcb_get_property_reply, probes[i].first));
            if (round.probes[i].probe.children)
                facts.children =
                    childrenTopFirst(ask.reply(xcb_query_tree_reply, probes[i].second));
            search.answer(round.probes[i], std::move(facts));
        }
        for (std::size_t i = 0; i < round.classes.size(); ++i)
            search.answer(round.classes[i], presentAs(ask.reply(xcb_get_property_reply, classes[i]),
                                                      XCB_ATOM_STRING));
    }
}

// The clients found, with their class names and captions (_NET_WM_NAME); Qt's own helper
// windows, which carry no WM_CLASS, are left out. unnamed: the windows listed without one.
std::vector<TopLevelWindow> readClients(Requests& ask, const Atoms& atoms,
                                        const ClientSearch& search,
                                        std::vector<std::size_t>& unnamed) {
    struct Listed {
        XWindow w;
        xcb_get_property_cookie_t cls, name;
    };
    std::vector<Listed> listed;
    for (std::size_t i = 0; i < search.size(); ++i) {
        const XWindow client = search.client(i);
        const XWindow top = search.reading(i).top;
        if (!client) {
            qCDebug(lcX11, "root child 0x%x: override-redirect, no client inside: skipped", top);
            continue;
        }
        if (client != top) qCDebug(lcX11, "root child 0x%x: frame of client 0x%x", top, client);
        listed.push_back({client,
                          ask.property(client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, kTextLongs),
                          ask.property(client, atoms.netName, atoms.utf8, kTextLongs)});
    }
    ask.roundTrip();
    std::vector<TopLevelWindow> out;
    for (const Listed& l : listed) {
        auto cls = ask.reply(xcb_get_property_reply, l.cls);
        auto name = ask.reply(xcb_get_property_reply, l.name);
        if (!presentAs(cls, XCB_ATOM_STRING)) {
            qCDebug(lcX11, "window 0x%x without WM_CLASS, skipped", l.w);
            continue;
        }
        TopLevelWindow t;
        t.id = l.w;
        t.className = classOf(bytesOf(cls));
        t.caption = captionOf(name);
        if (t.caption.empty()) unnamed.push_back(out.size());
        out.push_back(std::move(t));
    }
    return out;
}

// WM_NAME of the windows listed without _NET_WM_NAME.
void readOlderCaptions(Requests& ask, std::vector<TopLevelWindow>& out,
                       const std::vector<std::size_t>& unnamed) {
    if (unnamed.empty()) return;
    std::vector<xcb_get_property_cookie_t> names;
    names.reserve(unnamed.size());
    for (std::size_t i : unnamed)
        names.push_back(ask.property(static_cast<xcb_window_t>(out[i].id), XCB_ATOM_WM_NAME,
                                     XCB_GET_PROPERTY_TYPE_ANY, kTextLongs));
    ask.roundTrip();
    for (std::size_t k = 0; k < unnamed.size(); ++k)
        out[unnamed[k]].caption = captionOf(ask.reply(xcb_get_property_reply, names[k]));
}

std::vector<TopLevelWindow> walkOnce(Requests& ask, xcb_window_t root, std::vector<XWindow>& top) {
    const Atoms atoms;
    top = readRootChildren(ask, root);
    ask.n.rootChildren = top.size();
    ClientSearch search(readTopWindows(ask, atoms, top));
    findClients(ask, atoms, search);
    std::vector<std::size_t> unnamed;
    std::vector<TopLevelWindow> out = readClients(ask, atoms, search, unnamed);
    readOlderCaptions(ask, out, unnamed);
    if (lcX11().isDebugEnabled())
        for (const TopLevelWindow& t : out)
            qCDebug(lcX11, "window 0x%x listed: \"%s\" class \"%s\"", static_cast<unsigned>(t.id),
                    t.caption.c_str(), t.className.c_str());
    return out;
}

}  // namespace

std::vector<TopLevelWindow> WalkWindows(xcb_connection_t* c, xcb_window_t root,
                                        WalkCounts* counts) {
    WalkCounts local;
    WalkCounts& n = counts ? *counts : local;
    n = WalkCounts{};
    if (!c || !root) return {};
    prefetchAtoms(kWalkAtoms);
    Requests ask{c, n};
    for (int attempt = 1;; ++attempt) {
        std::vector<XWindow> top;
        std::vector<TopLevelWindow> out = walkOnce(ask, root, top);
        // Nothing moves while the server is held, but for one thing: a client whose connection
        // ends meanwhile (a window manager killed) has its resources freed, and the server gives
        // the windows it framed back to the root. A walk that read the root's children before
        // that misses them: the root's children read again tell.
        const std::vector<XWindow> now = readRootChildren(ask, root);
        if (now == top || attempt == 3) {
            qCDebug(lcX11,
                    "window list: %zu windows of %zu root children, %d requests, %d round trips",
                    out.size(), n.rootChildren, n.requests, n.roundTrips);
            return out;
        }
        qCDebug(lcX11, "the root's children changed during the walk: walked again");
    }
}

}  // namespace zuna::qt

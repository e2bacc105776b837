#include "host/qt/window_walk.h"

#include <algorithm>

#include "host/qt/frame_client.h"
#include "host/x11/x11.h"

namespace zuna::qt {
namespace {

// The longest caption or class name read, in 32-bit units: far beyond the 99 characters the
// search compares.
constexpr uint32_t kTextLongs = 4096;

// Sends requests and counts them.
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

// WM_CLASS holds instance NUL class NUL.
std::string classOf(const std::string& v) {
    const std::size_t nul = v.find('\0');
    if (nul == std::string::npos) return std::string();
    std::string cls = v.substr(nul + 1);
    const std::size_t end = cls.find('\0');
    if (end != std::string::npos) cls.resize(end);
    return cls;
}

struct PendingProbe {
    std::size_t reading;
    ClientProbe probe;
    xcb_get_property_cookie_t state;
    xcb_query_tree_cookie_t tree;
};

struct PendingClass {
    std::size_t reading;
    XWindow window;
    xcb_get_property_cookie_t cookie;
};

}  // namespace

namespace {

std::vector<TopLevelWindow> walkOnce(xcb_connection_t* c, xcb_window_t root, WalkCounts& n,
                                     std::vector<XWindow>& top) {
    std::vector<TopLevelWindow> out;
    const xcb_atom_t wmState = atom("WM_STATE");
    const xcb_atom_t netName = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    Requests ask{c, n};

    ++n.roundTrips;
    top = childrenTopFirst(TakeReply(xcb_query_tree_reply, c, ask.tree(root)));
    n.rootChildren = top.size();

    // Each child of the root: whether it is still there, whether it is override-redirect, its
    // WM_STATE and its children, all in one round trip.
    struct TopCookies {
        xcb_get_window_attributes_cookie_t attrs;
        xcb_get_property_cookie_t state;
        xcb_query_tree_cookie_t tree;
    };
    std::vector<TopCookies> cookies;
    cookies.reserve(top.size());
    for (XWindow w : top)
        cookies.push_back({ask.attributes(w),
                           ask.property(w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0), ask.tree(w)});
    ++n.roundTrips;
    std::vector<FrameReading> readings;
    for (std::size_t i = 0; i < top.size(); ++i) {
        auto attrs = TakeReply(xcb_get_window_attributes_reply, c, cookies[i].attrs);
        auto state = TakeReply(xcb_get_property_reply, c, cookies[i].state);
        auto tree = TakeReply(xcb_query_tree_reply, c, cookies[i].tree);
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

    // The clients inside the frames: every frame's next step at once, one round trip a step.
    std::vector<XWindow> clients(readings.size(), 0);
    std::vector<bool> finished(readings.size(), false);
    for (;;) {
        std::vector<PendingProbe> probes;
        std::vector<PendingClass> classes;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            if (finished[i]) continue;
            const ClientStep s = NextClientStep(readings[i]);
            if (s.done) {
                finished[i] = true;
                clients[i] = s.client;
                continue;
            }
            for (const ClientProbe& p : s.probe)
                probes.push_back({i, p,
                                  ask.property(p.window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0),
                                  p.children ? ask.tree(p.window) : xcb_query_tree_cookie_t{0}});
            for (XWindow k : s.askClass)
                classes.push_back({i, k, ask.property(k, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0)});
        }
        if (probes.empty() && classes.empty()) break;
        ++n.roundTrips;
        for (PendingProbe& p : probes) {
            WindowFacts facts;
            facts.hasState = present(TakeReply(xcb_get_property_reply, c, p.state));
            if (p.probe.children)
                facts.children = childrenTopFirst(TakeReply(xcb_query_tree_reply, c, p.tree));
            readings[p.reading].probed[p.probe.window] = std::move(facts);
        }
        for (PendingClass& k : classes)
            readings[k.reading].hasClass[k.window] =
                presentAs(TakeReply(xcb_get_property_reply, c, k.cookie), XCB_ATOM_STRING);
    }

    // The clients' class names and captions: _NET_WM_NAME, and WM_NAME where that is missing.
    struct Listed {
        XWindow w;
        xcb_get_property_cookie_t cls, name;
    };
    std::vector<Listed> listed;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const XWindow client = clients[i];
        if (!client) {
            qCDebug(lcX11, "root child 0x%x: override-redirect, no client inside: skipped",
                    readings[i].top);
            continue;
        }
        if (client != readings[i].top)
            qCDebug(lcX11, "root child 0x%x: frame of client 0x%x", readings[i].top, client);
        listed.push_back({client,
                          ask.property(client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, kTextLongs),
                          ask.property(client, netName, utf8, kTextLongs)});
    }
    ++n.roundTrips;
    std::vector<std::size_t> unnamed;
    for (const Listed& l : listed) {
        auto cls = TakeReply(xcb_get_property_reply, c, l.cls);
        auto name = TakeReply(xcb_get_property_reply, c, l.name);
        // Qt's own helper windows carry no WM_CLASS.
        if (!presentAs(cls, XCB_ATOM_STRING)) {
            qCDebug(lcX11, "window 0x%x without WM_CLASS, skipped", l.w);
            continue;
        }
        TopLevelWindow t;
        t.id = l.w;
        t.className = classOf(bytesOf(cls));
        t.caption = captionText(name ? name->type : xcb_atom_t{XCB_ATOM_NONE}, bytesOf(name));
        if (t.caption.empty()) unnamed.push_back(out.size());
        out.push_back(std::move(t));
    }
    if (!unnamed.empty()) {
        std::vector<xcb_get_property_cookie_t> names;
        names.reserve(unnamed.size());
        for (std::size_t i : unnamed)
            names.push_back(ask.property(static_cast<xcb_window_t>(out[i].id), XCB_ATOM_WM_NAME,
                                         XCB_GET_PROPERTY_TYPE_ANY, kTextLongs));
        ++n.roundTrips;
        for (std::size_t k = 0; k < unnamed.size(); ++k) {
            auto name = TakeReply(xcb_get_property_reply, c, names[k]);
            out[unnamed[k]].caption =
                captionText(name ? name->type : xcb_atom_t{XCB_ATOM_NONE}, bytesOf(name));
        }
    }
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
    for (int attempt = 1;; ++attempt) {
        std::vector<XWindow> top;
        std::vector<TopLevelWindow> out = walkOnce(c, root, n, top);
        // Nothing moves while the server is held, but for one thing: a client whose connection
        // ends meanwhile (a window manager killed) has its resources freed, and the server gives
        // the windows it framed back to the root. A walk that read the root's children before
        // that misses them: the root's children read again tell.
        ++n.requests;
        ++n.roundTrips;
        const std::vector<XWindow> now =
            childrenTopFirst(TakeReply(xcb_query_tree_reply, c, xcb_query_tree(c, root)));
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

/*
 * Finds the editor's text area among X windows, scrolls it and tells where it and its lines stand.
 * findTextArea returns the id that lineScroll, areaOrigin and lineTop then take, and readFields is
 * the gate to what the area publishes. A scroll is a message out and an answer in the area's
 * property, matched by a serial number. Places are read in device pixels and pass through toMascot
 * or deviceRatioAt on their way out. Both findTextArea and lineScroll may sleep in the calling
 * thread.
 */
#include "host/qt/editor/editor_windows_x11.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

#include "host/x11/x11.h"

namespace zuna {

namespace {

using qt::TakeReply;

// The editor's widget tree is a few levels deep; the bounds keep a hostile or odd window
// tree from holding the mascot up.
constexpr int kMaxDepth = 8;
constexpr int kMaxWindows = 512;
// With these pairs lineScroll polls at most about 500 times (1000 / 2) and waitViewable about 200
// times (2000 / 10).
constexpr auto kScrollWait = std::chrono::milliseconds(1000);
constexpr auto kScrollPoll = std::chrono::milliseconds(2);
constexpr auto kMapWait = std::chrono::milliseconds(2000);
constexpr auto kMapPoll = std::chrono::milliseconds(10);

// Of the screen that shows a device point: its top-left corner, which Qt keeps the same in
// device and logical pixels, and the scale of everything beyond it.
struct ScreenScale {
    QPoint topLeft;
    double ratio = 1.0;  // device pixels per logical pixel
};

ScreenScale ScaleAt(POINT device) {
    for (QScreen* scr : QGuiApplication::screens()) {
        const QRect g = scr->geometry();
        const double r = scr->devicePixelRatio();
        const QRect native(g.topLeft(), QSize(static_cast<int>(std::lround(g.width() * r)),
                                              static_cast<int>(std::lround(g.height() * r))));
        if (native.contains(device.x, device.y)) return {g.topLeft(), r};
    }
    if (QScreen* scr = QGuiApplication::primaryScreen())
        return {scr->geometry().topLeft(), scr->devicePixelRatio()};
    return {};
}

// The comparisons are negated so that NaN, which fails them both, leaves at the first with the
// largest int32 and never reaches lround.
int32_t Saturate(double v) {
    if (!(v < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (!(v > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::lround(v));
}

}  // namespace

EditorWindowsX11::EditorWindowsX11() : EditorWindowsX11(qt::xConnection()) {
    // The other constructor leaves this false, so conversion is switched on after it has run.
    mascotPixels_ = true;
}

EditorWindowsX11::EditorWindowsX11(xcb_connection_t* connection) : c_(connection) {
    // A connection already in error counts as none: the methods test c_ and give their empty
    // answers.
    if (c_ && xcb_connection_has_error(c_)) c_ = nullptr;
    // Serials of different mascots talking to one editor should not meet.
    nextSerial_ = (static_cast<uint32_t>(::getpid()) & 0xFFFFu) << 16;
    areaAtom_ = qt::internAtom(c_, editlink::kAreaProperty);
    scrollAtom_ = qt::internAtom(c_, editlink::kScrollMessage);
    pidAtom_ = qt::internAtom(c_, "_NET_WM_PID");
}

// Asks for exactly FieldCount 32-bit items, so a longer property is cut to the fields known here.
// When the version differs, out has been overwritten although the answer is false; use it only on
// true.
bool EditorWindowsX11::readFields(xcb_window_t area, Fields& out) {
    if (!c_ || !area || areaAtom_ == XCB_ATOM_NONE) return false;
    auto r = TakeReply(
        xcb_get_property_reply, c_,
        xcb_get_property(c_, 0, area, areaAtom_, XCB_ATOM_CARDINAL, 0, editlink::FieldCount));
    if (!r || r->type != XCB_ATOM_CARDINAL || r->format != 32) return false;
    // A shorter property would make the copy below read past the end of the reply.
    if (xcb_get_property_value_length(r.get()) < static_cast<int>(sizeof(uint32_t) * out.size()))
        return false;
    std::memcpy(out.data(), xcb_get_property_value(r.get()), sizeof(uint32_t) * out.size());
    return out[editlink::Version] == editlink::kVersion;
}

// Breadth first, so an area near the top is met before the budget goes on deep branches. The
// top-level window itself is not tested, only what lies below it.
WinId EditorWindowsX11::findTextArea(WinId topLevel) {
    if (!c_ || !topLevel) return 0;
    std::deque<std::pair<xcb_window_t, int>> queue{{static_cast<xcb_window_t>(topLevel), 0}};
    int seen = 0;
    while (!queue.empty() && seen < kMaxWindows) {
        const auto [w, depth] = queue.front();
        queue.pop_front();
        auto tree = TakeReply(xcb_query_tree_reply, c_, xcb_query_tree(c_, w));
        if (!tree) continue;  // gone meanwhile
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int n = xcb_query_tree_children_length(tree.get());
        // The window budget is shared by the whole walk, not renewed for each parent, and it
        // bounds the round trips too, since every window tested costs one.
        for (int i = 0; i < n && seen < kMaxWindows; ++i, ++seen) {
            Fields fields;
            if (readFields(children[i], fields)) {
                waitViewable(children[i]);
                return children[i];
            }
            // The top level has depth 0 and windows down to depth 7 are queued, so those at depth
            // 8 are still tested but their children are not.
            if (depth + 1 < kMaxDepth) queue.emplace_back(children[i], depth + 1);
        }
    }
    return 0;
}

// Returns nothing on purpose: viewable, gone and timed out all end the wait, and findTextArea
// hands out the window in each case.
void EditorWindowsX11::waitViewable(xcb_window_t w) {
    const auto deadline = std::chrono::steady_clock::now() + kMapWait;
    while (std::chrono::steady_clock::now() < deadline) {
        auto a = TakeReply(xcb_get_window_attributes_reply, c_, xcb_get_window_attributes(c_, w));
        if (!a || a->map_state == XCB_MAP_STATE_VIEWABLE) return;
        std::this_thread::sleep_for(kMapPoll);
    }
}

// False can also mean that the answer came too late: the message has been sent by then, and the
// editor may still scroll.
bool EditorWindowsX11::lineScroll(WinId area, int lines) {
    const auto w = static_cast<xcb_window_t>(area);
    Fields fields;
    if (!readFields(w, fields) || scrollAtom_ == XCB_ATOM_NONE) return false;
    // Process id 0x1234 starts the counter at 0x12340000, so its first serial is 0x12340001. Zero
    // is skipped when the counter wraps.
    if (++nextSerial_ == 0) ++nextSerial_;
    const uint32_t serial = nextSerial_;

    xcb_client_message_event_t ev;
    // Clears the unused data words and padding as well, which are sent with the event.
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = scrollAtom_;
    // A negative count travels as two's complement: -3 becomes 0xFFFFFFFD.
    ev.data.data32[0] = static_cast<uint32_t>(static_cast<int32_t>(lines));
    ev.data.data32[1] = serial;
    // No event mask: the event goes to the client that made the window, the editor.
    xcb_send_event(c_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    // xcb only queues the request; the flush sends it before the wait begins.
    xcb_flush(c_);

    // The editor answers in its own time; the caller reads the new position right after.
    const auto deadline = std::chrono::steady_clock::now() + kScrollWait;
    while (std::chrono::steady_clock::now() < deadline) {
        // The fields are read afresh at each turn, and an area that has gone ends the wait at once
        // instead of using up the second.
        if (!readFields(w, fields)) return false;
        if (fields[editlink::Serial] == serial) return true;
        std::this_thread::sleep_for(kScrollPoll);
    }
    return false;
}

bool EditorWindowsX11::deviceOrigin(xcb_window_t w, POINT& out) {
    if (!c_ || !w) return false;
    auto geo = TakeReply(xcb_get_geometry_reply, c_, xcb_get_geometry(c_, w));
    if (!geo) return false;
    // Translating the window's own (0, 0) to the root works at any nesting depth, whereas the x
    // and y of the geometry reply count from the parent.
    auto t = TakeReply(xcb_translate_coordinates_reply, c_,
                       xcb_translate_coordinates(c_, w, geo->root, 0, 0));
    if (!t) return false;
    out.x = t->dst_x;
    out.y = t->dst_y;
    return true;
}

double EditorWindowsX11::deviceRatioAt(POINT device) const {
    return mascotPixels_ ? ScaleAt(device).ratio : 1.0;
}

// Only the distance from the screen's corner is scaled. On a screen at (1920, 0) with ratio 2,
// device (2120, 100) becomes 1920 + 200 / 2 = 2020 and 100 / 2 = 50.
POINT EditorWindowsX11::toMascot(POINT device) const {
    if (!mascotPixels_) return device;
    const ScreenScale s = ScaleAt(device);
    return POINT{Saturate(s.topLeft.x() + (device.x - s.topLeft.x()) / s.ratio),
                 Saturate(s.topLeft.y() + (device.y - s.topLeft.y()) / s.ratio)};
}

POINT EditorWindowsX11::areaOrigin(WinId area) {
    POINT p;
    // A failed read gives (0, 0), which the caller cannot tell from an area in that corner.
    if (!deviceOrigin(static_cast<xcb_window_t>(area), p)) return POINT{};
    return toMascot(p);
}

// Gives 0 when the window carries no usable _NET_WM_PID, a property that clients set themselves.
int64_t EditorWindowsX11::processId(WinId topLevel) {
    if (!c_ || !topLevel || pidAtom_ == XCB_ATOM_NONE) return 0;
    auto r = TakeReply(xcb_get_property_reply, c_,
                       xcb_get_property(c_, 0, static_cast<xcb_window_t>(topLevel), pidAtom_,
                                        XCB_ATOM_CARDINAL, 0, 1));
    if (!r || r->type != XCB_ATOM_CARDINAL || r->format != 32 ||
        xcb_get_property_value_length(r.get()) < static_cast<int>(sizeof(uint32_t)))
        return 0;
    uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(r.get()), sizeof pid);
    return pid;
}

POINT EditorWindowsX11::frameOrigin(WinId topLevel) {
    POINT p;
    if (!c_ || !topLevel) return p;
    xcb_window_t w = static_cast<xcb_window_t>(topLevel);
    // Climbs until the parent is the root. A window that no window manager has framed stops at the
    // first turn and is its own frame.
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        auto tree = TakeReply(xcb_query_tree_reply, c_, xcb_query_tree(c_, w));
        if (!tree) return p;  // gone meanwhile
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
        w = tree->parent;
    }
    // The frame's parent is the root, so its geometry is already on the screen.
    auto geo = TakeReply(xcb_get_geometry_reply, c_, xcb_get_geometry(c_, w));
    if (!geo) return p;
    p.x = geo->x;
    p.y = geo->y;
    return toMascot(p);
}

double EditorWindowsX11::lineTop(WinId area, int line) {
    const auto w = static_cast<xcb_window_t>(area);
    Fields fields;
    POINT origin;
    if (!readFields(w, fields) || !deviceOrigin(w, origin)) return 0;
    // The fields travel unsigned; the cast restores the sign, which a first line scrolled above
    // the area needs.
    const auto h = static_cast<int32_t>(fields[editlink::LineHeight]);
    const auto top0 = static_cast<int32_t>(fields[editlink::Line0Top]);
    return (static_cast<double>(top0) + static_cast<double>(line) * h) / deviceRatioAt(origin);
}

}  // namespace zuna

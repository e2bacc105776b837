#pragma once
// Which window below a child of the root is the client that the window list shows, as the ICCCM
// finds it: the first window with WM_STATE inside a window manager's frame. Plain logic over
// what the walk has read so far, so that it can be tried on recorded trees without a server.

#include <cstdint>
#include <map>
#include <vector>

namespace zuna::qt {

using XWindow = uint32_t;

// How far below a child of the root a client is looked for.
constexpr int kClientDepth = 3;

// What the walk has read of one window.
struct WindowFacts {
    bool hasState = false;          // WM_STATE is set
    std::vector<XWindow> children;  // from the top of the stacking order down
};

// What the walk has read of one child of the root and the windows below it.
struct FrameReading {
    XWindow top = 0;
    bool overrideRedirect = false;
    std::map<XWindow, WindowFacts> probed;  // the top window itself and every window probed
    std::map<XWindow, bool> hasClass;       // WM_CLASS of the direct children, once asked
};

// A window whose WM_STATE the walk reads next, and its children unless it lies at the depth
// limit.
struct ClientProbe {
    XWindow window = 0;
    bool children = false;
};

struct ClientStep {
    bool done = false;
    XWindow client = 0;              // when done: the window to list, 0 for none
    std::vector<ClientProbe> probe;  // else: what to read next
    std::vector<XWindow> askClass;   // or: the direct children whose WM_CLASS to read
};

// The next step for one child of the root. The child itself is listed when it has WM_STATE;
// otherwise the first window with WM_STATE that a depth-first search from the top of the
// stacking order meets, at most kClientDepth levels down; failing that the first direct child
// with WM_CLASS (a window manager still taking a client into its frame, WM_STATE not yet set);
// failing that the child itself (a withdrawn window, or no window manager), unless it is
// override-redirect. The search reads few windows at first and more at each step (as many as
// it has read below the child), so that a frame whose client is its top window costs one read.
ClientStep NextClientStep(const FrameReading& reading);

}  // namespace zuna::qt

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

// One read of a round: a window's WM_STATE (and children) or a window's WM_CLASS, for the
// reading of the child of the root at `reading`.
struct ProbeAsk {
    std::size_t reading = 0;
    ClientProbe probe;
};
struct ClassAsk {
    std::size_t reading = 0;
    XWindow window = 0;
};
struct SearchRound {
    std::vector<ProbeAsk> probes;
    std::vector<ClassAsk> classes;
    bool empty() const { return probes.empty() && classes.empty(); }
};

// The clients of every child of the root, searched side by side: each round holds the next
// step of every search not yet done, so that the walk asks them all in one round trip. The
// walk answers each read of a round before it asks for the next one.
class ClientSearch {
public:
    explicit ClientSearch(std::vector<FrameReading> readings);
    // The reads of the next round; empty once no search has anything left to read.
    SearchRound next();
    void answer(const ProbeAsk& ask, WindowFacts facts);
    void answer(const ClassAsk& ask, bool hasClass);

    std::size_t size() const { return readings_.size(); }
    const FrameReading& reading(std::size_t i) const { return readings_[i]; }
    // Whether the search below the child came to its end; a search that has nothing left to
    // read without being done lists nothing.
    bool done(std::size_t i) const { return done_[i]; }
    // The window the list shows for the child, 0 for none.
    XWindow client(std::size_t i) const { return clients_[i]; }

private:
    std::vector<FrameReading> readings_;
    std::vector<XWindow> clients_;
    std::vector<bool> done_;
};

}  // namespace zuna::qt

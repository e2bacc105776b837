#pragma once
// The window list, read from the X server in one walk of the tree.

#include <xcb/xcb.h>

#include <initializer_list>
#include <vector>

#include "state/platform.h"

namespace zuna::qt {

// The atoms a walk uses; prefetchAtoms(kWalkAtoms) asks for them all in one round trip.
inline constexpr std::initializer_list<const char*> kWalkAtoms = {"WM_STATE", "_NET_WM_NAME",
                                                                  "UTF8_STRING", "COMPOUND_TEXT"};

// What one walk cost.
struct WalkCounts {
    int requests = 0;
    int roundTrips = 0;
    std::size_t rootChildren = 0;
};

// Every top-level client window below root with its caption and class name, from the top of
// the stacking order down: the client inside each window manager's frame, a window directly
// below the root that has no frame (withdrawn, or no window manager) itself. Windows without
// WM_CLASS (Qt's own helper windows) are left out. The requests of each step go out together
// before the first reply is awaited, so the walk costs a few round trips whatever the number
// of windows; a window that goes away meanwhile is left out.
std::vector<TopLevelWindow> WalkWindows(xcb_connection_t* c, xcb_window_t root,
                                        WalkCounts* counts = nullptr);

}  // namespace zuna::qt

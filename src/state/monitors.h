#pragma once
// Which monitor a rule that keeps a window on "the screen" uses: the one that holds the
// window's centre, or the nearest one when the centre lies in a gap or beyond every edge.

#include "state/platform.h"

namespace zuna {

// The monitors of the screen information; the primary alone at (0, 0) when none is listed.
int MonitorCount(const ScreenInfo& s);
MonitorRect MonitorOf(const ScreenInfo& s, int index);

// The monitor that holds the point (twips); when none does, the nearest to it, the first
// listed of equally near ones.
MonitorRect MonitorAt(const ScreenInfo& s, double x, double y);

// The monitor of a window's rectangle (twips): the one that holds its centre.
MonitorRect MonitorOfWindow(const ScreenInfo& s, double left, double top, double width,
                            double height);

// True when the rectangle (twips) lies wholly on one monitor.
bool WhollyOnOneMonitor(const ScreenInfo& s, double left, double top, double width, double height);

}  // namespace zuna

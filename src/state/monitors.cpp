/*
 * Finds the monitor that a point or a window belongs to, in twips. MonitorCount() and MonitorOf()
 * hide an empty or overlong list, so the searches built on them have at least one rectangle to
 * look at. MonitorOfWindow() reduces a window to its centre for MonitorAt(), while
 * WhollyOnOneMonitor() tests all four edges.
 */
#include "state/monitors.h"

#include <algorithm>

namespace zuna {

int MonitorCount(const ScreenInfo& s) {
    return std::clamp(s.monitorCount, 1, ScreenInfo::kMaxMonitors);
}

MonitorRect MonitorOf(const ScreenInfo& s, int index) {
    if (s.monitorCount <= 0) return MonitorRect{0, 0, s.widthTwips, s.heightTwips};
    return s.monitors[static_cast<std::size_t>(std::clamp(index, 0, MonitorCount(s) - 1))];
}

MonitorRect MonitorAt(const ScreenInfo& s, double x, double y) {
    MonitorRect best = MonitorOf(s, 0);
    // Negative means no distance yet; real ones are squares, enough for comparing.
    double bestDistance = -1;
    for (int i = 0; i < MonitorCount(s); ++i) {
        const MonitorRect m = MonitorOf(s, i);
        const double right = static_cast<double>(m.left) + m.width;
        const double bottom = static_cast<double>(m.top) + m.height;
        // The left and top edges belong to the monitor, the right and bottom ones to the next.
        if (x >= m.left && x < right && y >= m.top && y < bottom) return m;
        // Zero within the monitor's span, else the gap to the nearer edge: for a span of 0 to
        // 15000, x = 16000 gives 1000.
        const double dx = x < m.left ? m.left - x : std::max(0.0, x - right);
        const double dy = y < m.top ? m.top - y : std::max(0.0, y - bottom);
        const double distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            best = m;
            bestDistance = distance;
        }
    }
    return best;
}

MonitorRect MonitorOfWindow(const ScreenInfo& s, double left, double top, double width,
                            double height) {
    return MonitorAt(s, left + width / 2, top + height / 2);
}

bool WhollyOnOneMonitor(const ScreenInfo& s, double left, double top, double width, double height) {
    for (int i = 0; i < MonitorCount(s); ++i) {
        const MonitorRect m = MonitorOf(s, i);
        // Touching an edge still counts as inside, but a window across two adjoining monitors
        // fails.
        if (left >= m.left && top >= m.top &&
            left + width <= static_cast<double>(m.left) + m.width &&
            top + height <= static_cast<double>(m.top) + m.height)
            return true;
    }
    return false;
}

}  // namespace zuna

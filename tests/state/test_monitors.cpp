#include <gtest/gtest.h>

#include <string>

#include "host/fake/fakes.h"
#include "state/monitors.h"

namespace zuna {
namespace {

// Desktops in pixels (left, top, width, height), the primary first.
struct Layout {
    const char* name;
    std::initializer_list<std::array<int32_t, 4>> monitors;
};
const Layout kRight{"second to the right", {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}}};
const Layout kBelow{"second below", {{0, 0, 1280, 1024}, {0, 1024, 1024, 768}}};
const Layout kGap{"a gap of 100 between", {{0, 0, 1280, 1024}, {1380, 0, 1024, 768}}};
const Layout kLeft{"second to the left", {{0, 0, 1280, 1024}, {-1024, 0, 1024, 768}}};

std::string Px(const MonitorRect& m) {
    return std::to_string(static_cast<int>(m.left / 15)) + "," +
           std::to_string(static_cast<int>(m.top / 15)) + " " +
           std::to_string(static_cast<int>(m.width / 15)) + "x" +
           std::to_string(static_cast<int>(m.height / 15));
}

TEST(Monitors, ThePointsMonitorOrTheNearestOne) {
    struct Case {
        const Layout* layout;
        int x, y;
        const char* monitor;
    } cases[] = {
        {&kRight, 100, 100, "0,0 1280x1024"},
        {&kRight, 1279, 1023, "0,0 1280x1024"},
        {&kRight, 1280, 0, "1280,0 1024x768"},  // an edge belongs to the monitor it begins
        {&kRight, 1500, 300, "1280,0 1024x768"},
        {&kRight, 2400, 300, "1280,0 1024x768"},  // beyond the right edge of all
        {&kRight, 1500, 900, "1280,0 1024x768"},  // below the smaller one, nearer to it
        {&kRight, 1330, 1000, "0,0 1280x1024"},   // nearer to the first's right edge
        {&kRight, -50, 300, "0,0 1280x1024"},     // beyond the left edge
        {&kBelow, 500, 1100, "0,1024 1024x768"},
        {&kBelow, 1200, 1100, "0,0 1280x1024"},  // right of the second, under the first
        {&kBelow, 500, 2000, "0,1024 1024x768"},
        {&kGap, 1320, 500, "0,0 1280x1024"},    // in the gap, nearer to the first
        {&kGap, 1350, 500, "1380,0 1024x768"},  // in the gap, nearer to the second
        {&kGap, 1330, 500, "0,0 1280x1024"},    // half way: the first listed
        {&kLeft, -500, 300, "-1024,0 1024x768"},
    };
    for (const auto& c : cases) {
        fake::FakeWindowSystem ws;
        ws.setMonitors(c.layout->monitors);
        SCOPED_TRACE(std::string(c.layout->name) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        EXPECT_EQ(Px(MonitorAt(ws.scr, c.x * 15.0, c.y * 15.0)), c.monitor);
    }
}

TEST(Monitors, WithoutAListTheScreenIsTheOneMonitor) {
    ScreenInfo s;
    s.widthTwips = 1024 * 15.0f;
    s.heightTwips = 768 * 15.0f;
    EXPECT_EQ(MonitorCount(s), 1);
    for (const auto& [x, y] : {std::pair{10, 10}, {5000, 300}, {-50, -50}})
        EXPECT_EQ(Px(MonitorAt(s, x * 15.0, y * 15.0)), "0,0 1024x768") << x << "," << y;
}

TEST(Monitors, AWindowIsOnTheMonitorOfItsCentreAndWhollyOnOneOrNot) {
    fake::FakeWindowSystem ws;
    ws.setMonitors(kRight.monitors);
    // 100 pixels wide: left of 1231 puts the centre on the second.
    EXPECT_EQ(Px(MonitorOfWindow(ws.scr, 1229 * 15.0, 0, 100 * 15.0, 100 * 15.0)), "0,0 1280x1024");
    EXPECT_EQ(Px(MonitorOfWindow(ws.scr, 1231 * 15.0, 0, 100 * 15.0, 100 * 15.0)),
              "1280,0 1024x768");
    struct Case {
        int left, top;
        bool whole;
    } cases[] = {
        {1180, 0, true},  {1181, 0, false},   {1280, 0, true}, {2204, 668, true},
        {2205, 0, false}, {1280, 669, false}, {-1, 0, false},  {1180, 924, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhollyOnOneMonitor(ws.scr, c.left * 15.0, c.top * 15.0, 100 * 15.0, 100 * 15.0),
                  c.whole)
            << c.left << "," << c.top;
}

}  // namespace
}  // namespace zuna

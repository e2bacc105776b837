/*
 * Drives a mascot's motion by calling Timer1_Timer by hand and reads the result back from the fake
 * world: the window's log and position, the count of random draws and the counters in f.motion. A
 * test sets MOVE_MODE and that mode's settings first, then runs the ticks. Window positions are in
 * pixels while the home OX, OY is in twips, so 100 px stands there as 1500. Modes 2 and 3 move the
 * window about a home that stays put; mode 1 carries the home along. Random values are queued in
 * the order they are drawn, so a changed order of draws breaks these tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/fake/fakes.h"
#include "mascot/behaviour/motion.h"
#include "state/form1.h"

namespace zuna {
namespace {

// A 41 x 41 picture in a window at (100, 100) px on the fake 1024 x 768 screen, 15 twips/px.
struct MotionTest : ::testing::Test {
    // w stands before f because members are built in the order they are declared, and f takes its
    // platform from w.
    fake::FakeWorld w;
    Form1 f{w.platform()};

    MotionTest() {
        w.window.leftPx = 100;
        w.window.topPx = 100;
        w.window.widthPx = 41;
        // The window is taller than the picture by the 18 px caption. PIC_XMAX and PIC_YMAX hold
        // the last index, 40, and not the size, 41.
        w.window.heightPx = 18 + 41;
        w.window.visible = true;
        f.CAP_H = 18;
        f.PIC_XMAX = 40;
        f.PIC_YMAX = 40;
        // The home has to agree with the window's pixels set above: 100 px x 15 = 1500 twips.
        f.OX = 100 * 15;
        f.OY = 100 * 15;
    }

    // The window's log entries written by the next n ticks, one string a tick ("" for none).
    std::vector<std::string> ticks(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            // Remembers where the log ended before the tick, so that entries of earlier ticks are
            // left out. Several entries in one tick are joined into one string, so an unexpected
            // second move fails the comparison.
            const std::size_t before = w.window.log.size();
            Timer1_Timer(f);
            std::string s;
            for (std::size_t k = before; k < w.window.log.size(); ++k)
                s += (s.empty() ? "" : "; ") + w.window.log[k];
            out.push_back(s);
        }
        return out;
    }
};

struct KoreCase {
    int dx, dy, sp;
    std::vector<std::string> expected;
};

// MotionTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base. The other parameterised classes here are built
// the same way.
class RectanglePath : public MotionTest, public ::testing::WithParamInterface<KoreCase> {};

TEST_P(RectanglePath, WalksTheLegsAndTurnsWithoutMoving) {
    const KoreCase& c = GetParam();
    f.MOVE_MODE = 2;
    f.MOV_KORE_DX = static_cast<int16_t>(c.dx);
    f.MOV_KORE_DY = static_cast<int16_t>(c.dy);
    f.MOV_KORE_SP = static_cast<int16_t>(c.sp);
    // The number of ticks is the length of the expected list, so a row covers just as much of the
    // path as it spells out.
    EXPECT_EQ(ticks(static_cast<int>(c.expected.size())), c.expected);
    EXPECT_EQ(f.OX, 1500);  // the home stays where it was
    EXPECT_EQ(f.OY, 1500);
}

// A leg ends once its offset has reached its length, and the tick that finds this only turns. With
// dx 40 and step 20, ticks 1 and 2 move to 140 and tick 3 turns; the downward leg has length 0, so
// tick 4 turns at once and tick 5 starts back. The 20 x 20 row has four real legs and so a single
// idle tick at each corner.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectanglePath,
    ::testing::Values(
        // A flat path: out, turn, turn, back, turn, turn; then round again.
        KoreCase{40,
                 0,
                 20,
                 {"move 120 100", "move 140 100", "", "", "move 120 100", "move 100 100", "", "",
                  "move 120 100"}},
        // The offset is compared before the step: 30 wide at step 20 reaches 40.
        KoreCase{30, 0, 20, {"move 120 100", "move 140 100", "", ""}},
        KoreCase{
            20,
            20,
            10,
            {"move 110 100", "move 120 100", "", "move 120 110", "move 120 120", "", "move 110 120",
             "move 100 120", "", "move 100 110", "move 100 100", "", "move 110 100"}}));

TEST_F(MotionTest, ShakeDrawsXThenYAndStaysRightOfAndBelowHome) {
    f.MOVE_MODE = 3;
    f.MOV_BURU_DXY = 10;
    // Two draws a tick, x first: 10 x 0.5 = 5 and 10 x 0.2 = 2 give 105 and 102, then 0.0 and 0.9
    // give 100 and 109. Offsets count from the home, not from the last position, or the second x
    // would be 105.
    w.random.values = {0.5f, 0.2f, 0.0f, 0.9f};
    EXPECT_EQ(ticks(2), (std::vector<std::string>{"move 105 102", "move 100 109"}));
    EXPECT_EQ(f.OX, 1500);
    EXPECT_EQ(f.OY, 1500);
}

TEST_F(MotionTest, CircleComesBackToAngleZeroOnTheSixteenthTick) {
    f.MOVE_MODE = 4;
    f.MOV_KURU_R = 10;
    const std::vector<std::string> log = ticks(17);
    // With radius 10 the first tick stands 10 cos 0.4 = 9.2 px to the right of the home and 10 sin
    // 0.4 = 3.9 px below it, which rounds to 109 and 104.
    EXPECT_EQ(log[0], "move 109 104");  // 0.4 rad, clockwise on the screen
    EXPECT_EQ(log[15], "move 110 100");
    EXPECT_EQ(log[16], "move 109 104");
    EXPECT_EQ(f.motion.KURU_ANGLE, 0.4f);
    // Fifteen steps of 0.4 come to 6.0, compared with a tolerance because the float sum gathers
    // rounding errors. The next step would make 6.4, past a full turn of about 6.28, and the angle
    // goes back to exactly 0, so the errors do not build up from one turn to the next.
    f.motion.KURU_ANGLE = 0;
    for (int i = 0; i < 15; ++i) Timer1_Timer(f);
    EXPECT_NEAR(f.motion.KURU_ANGLE, 6.0f, 1e-5);
    Timer1_Timer(f);
    EXPECT_EQ(f.motion.KURU_ANGLE, 0.0f);
}

struct BlinkCase {
    float seconds;
    int interval;
    int ticks;
    std::vector<int> toggles;  // 1-based ticks that toggle
};

class Blink : public MotionTest, public ::testing::WithParamInterface<BlinkCase> {};

// The count is the seconds divided by the timer's interval, rounded: 0.5 s at 100 ms is 5, so
// toggles come 6 ticks apart, at 1, 7, 13 and 19. A time shorter than the interval still blinks: 1
// s at 2000 ms is 0.5, rounded to 0, and every tick toggles.
TEST_P(Blink, TogglesAtOnceThenEveryCountPlusOneTicks) {
    const BlinkCase& c = GetParam();
    f.MOVE_MODE = 5;
    f.MOV_TEN_S = c.seconds;
    w.timer1.setInterval(c.interval);
    const std::vector<std::string> log = ticks(c.ticks);
    std::vector<int> at;
    for (std::size_t i = 0; i < log.size(); ++i)
        if (!log[i].empty()) at.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(at, c.toggles);
    // The fixture's window starts visible, so the first toggle has to hide it.
    EXPECT_EQ(log[0], "hide");
    EXPECT_EQ(w.window.moves, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Blink,
                         ::testing::Values(BlinkCase{0.5f, 100, 20, {1, 7, 13, 19}},
                                           // 2.5 ticks round to 2 (half to even)
                                           BlinkCase{0.25f, 100, 9, {1, 4, 7}},
                                           BlinkCase{1.0f, 2000, 3, {1, 2, 3}}));

TEST_F(MotionTest, ModeZeroAndUnknownModesStandStill) {
    for (int mode : {0, 6, -1}) {
        f.MOVE_MODE = static_cast<int16_t>(mode);
        ticks(20);
    }
    EXPECT_TRUE(w.window.log.empty());
    // A mode that stands still must leave the random sequence alone too.
    EXPECT_EQ(w.random.draws, 0);
}

TEST_F(MotionTest, MinimisedWindowIsFrozenAndDoesNotCountTowardTheSwitch) {
    w.window.minimized = true;
    f.AUTO_CHANGER = -1;
    f.AUTO_MIN = 1;
    // The modes get settings with which they would act, and the cursor sits exactly on the
    // figure's centre, (120, 120), so that mode 1 would count near ticks. Without this the empty
    // log would say nothing about the minimised window.
    f.MOV_KORE_DX = 30;
    f.MOV_KORE_SP = 5;
    f.MOV_BURU_DXY = 5;
    f.MOV_KURU_R = 10;
    f.MOV_TEN_S = 0.5f;
    w.windows.cursor = {120, 120};
    for (int mode = 0; mode <= 5; ++mode) {
        f.MOVE_MODE = static_cast<int16_t>(mode);
        ticks(700);
    }
    EXPECT_TRUE(w.window.log.empty());
    EXPECT_EQ(w.random.draws, 0);
    EXPECT_EQ(f.motion.AUTO_CNT, 0);
    EXPECT_EQ(f.motion.KOSO_MS, 0);
    EXPECT_EQ(f.motion.TEN_CNT, 0);
}

// --- Mode 1 ---

struct NearCase {
    int32_t picYMax;
    POINT cursor;
    bool isNear;
};

class SneakDistance : public MotionTest, public ::testing::WithParamInterface<NearCase> {};

// The window stands at (100, 200) px, so the figure's centre is (120, 200 + PIC_YMAX / 2);
// R is a quarter of 768 px, 192.
TEST_P(SneakDistance, NearWithinAQuarterOfTheScreenHeight) {
    const NearCase& c = GetParam();
    f.MOVE_MODE = 1;
    w.window.topPx = 200;
    f.PIC_YMAX = c.picYMax;
    w.windows.cursor = c.cursor;
    w.random.fallback = 0.5f;  // a far tick draws once and starts nothing
    Timer1_Timer(f);
    EXPECT_EQ(f.CUR_POS, c.cursor);
    EXPECT_EQ(f.motion.KOSO_MS, c.isNear ? 100 : 0);
    EXPECT_EQ(w.random.draws, c.isNear ? 0 : 1);
    EXPECT_EQ(w.window.moves, 0);
}

// A distance of exactly R is near. From the centre (120, 220), y 412 is 192 px away and near, 413
// is 193 px away and far; x 312 and -73 try the same sideways. With PIC_YMAX 41, y 28 is 192.5 px
// away and far, while 29 is 191.5 px away and near. A centre cut down to 220 would wrongly make y
// 28 near.
INSTANTIATE_TEST_SUITE_P(Cases, SneakDistance,
                         ::testing::Values(NearCase{40, {120, 412}, true},  // exactly R
                                           NearCase{40, {120, 413}, false},
                                           NearCase{40, {312, 220}, true},
                                           NearCase{40, {-73, 220}, false},
                                           // centre at 220.5: half a pixel counts
                                           NearCase{41, {120, 28}, false},
                                           NearCase{41, {120, 29}, true}));

TEST_F(MotionTest, SneakJumpsOnTheTenthNearTickAndAFarTickStartsTheCountAgain) {
    f.MOVE_MODE = 1;
    w.windows.cursor = {120, 120};
    w.random.fallback = 0.5f;
    // Nine near ticks bring KOSO_MS to 900 and do nothing yet. The far tick clears it, so the nine
    // that follow stay below the limit as well.
    ticks(9);
    w.windows.cursor = {900, 700};
    ticks(1);  // far: the count starts again
    EXPECT_EQ(f.motion.KOSO_MS, 0);
    w.windows.cursor = {120, 120};
    ticks(9);
    EXPECT_EQ(w.window.moves, 0);
    EXPECT_EQ(w.random.draws, 1);

    // The jump lands at 2949 twips = 196.6 px, logged as 197, and 4254 twips = 283.6 px, logged as
    // 284. The home keeps the exact twips rather than the rounded pixels. Of the three draws in
    // all, one is from the far tick and two are from the jump.
    w.random.values = {0.2f, 0.4f};
    EXPECT_EQ(ticks(1), std::vector<std::string>{"move 197 284"});
    // (1024 - 41) px x 15 x r1 and (768 - 59) px x 15 x r2, in twips.
    EXPECT_EQ(f.OX, 2949);
    EXPECT_EQ(f.OY, 4254);
    EXPECT_EQ(f.motion.KOSO_MS, 0);
    EXPECT_EQ(w.random.draws, 3);
}

TEST_F(MotionTest, SneakBurstStartsOnARareDrawWithoutMoving) {
    f.MOVE_MODE = 1;
    w.windows.cursor = {900, 700};
    // The draw must be below 0.008; 0.008 itself starts nothing. A second draw then sets the
    // length, 0.99 giving 30 steps.
    w.random.values = {0.008f};
    ticks(1);
    EXPECT_EQ(f.motion.KOSO_ON, 0);
    EXPECT_EQ(w.random.draws, 1);

    w.random.values = {0.0079f, 0.99f};
    ticks(1);
    EXPECT_EQ(f.motion.KOSO_ON, -1);
    EXPECT_EQ(f.motion.KOSO_STEPS, 30);
    EXPECT_EQ(w.random.draws, 3);
    EXPECT_EQ(w.window.moves, 0);
}

TEST_F(MotionTest, SneakBurstOfLengthNMakesNPlusOneDiagonalMoves) {
    f.MOVE_MODE = 1;
    w.windows.cursor = {900, 700};
    // KOSO_STEPS falls by one with each move, and the move at 0 is still made, so a length of 3
    // gives four moves, on ticks 2 to 5.
    w.random.values = {0.001f, 0.1f};  // start, 3 steps
    w.random.fallback = 0.9f;          // no change of direction, no new burst; steps (2, 2)
    const std::vector<std::string> log = ticks(8);
    EXPECT_EQ(log, (std::vector<std::string>{"", "move 102 102", "move 104 104", "move 106 106",
                                             "move 108 108", "", "", ""}));
    EXPECT_EQ(f.OX, 108 * 15);
    EXPECT_EQ(f.OY, 108 * 15);
}

// draws holds exactly the values one tick should use: the test compares its length with the number
// of draws made, so a draw too many or too few fails.
struct DrawCase {
    int16_t dx, dy;
    std::vector<float> draws;
    int16_t newDx, newDy;
};

class SneakDraws : public MotionTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(SneakDraws, ChangeThenAxisThenValueThenPairsWhileAComponentIsZero) {
    const DrawCase& c = GetParam();
    f.MOVE_MODE = 1;
    w.windows.cursor = {900, 700};
    // Setting KOSO_ON enters the burst directly, so the first draw decides on a change of
    // direction and not on the start of a burst.
    f.motion.KOSO_ON = -1;
    f.motion.KOSO_STEPS = 5;
    f.motion.KOSO_DX = c.dx;
    f.motion.KOSO_DY = c.dy;
    w.random.values.assign(c.draws.begin(), c.draws.end());
    Timer1_Timer(f);
    EXPECT_EQ(w.random.draws, static_cast<int>(c.draws.size()));
    EXPECT_EQ(f.motion.KOSO_DX, c.newDx);
    EXPECT_EQ(f.motion.KOSO_DY, c.newDy);
    EXPECT_EQ(w.window.leftPx, 100 + c.newDx);
    EXPECT_EQ(w.window.topPx, 100 + c.newDy);
    EXPECT_EQ(f.OX, (100 + c.newDx) * 15);
    EXPECT_EQ(f.OY, (100 + c.newDy) * 15);
    EXPECT_EQ(f.motion.KOSO_STEPS, 4);
}

// A first draw below 0.05 changes one component: the next picks it (0.4 for x, 0.6 for y) and the
// third gives its value. The values fit 6r - 3, rounded half to even: 0.0 gives -3, 0.5 gives 0,
// 0.25 gives -2. In the third row x becomes 0, so 0.9 and 0.25 replace both parts by 2 and -2. The
// last row shows that 0.05 itself changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SneakDraws,
    ::testing::Values(
        // The first move of a burst: x 0 and y 2 is not diagonal, so a new pair; 1.5 rounds to 2.
        DrawCase{0, 0, {0.9f, 0.5f, 0.9f, 0.0f, 0.75f}, -3, 2},
        DrawCase{1, 1, {0.04f, 0.6f, 0.0f}, 1, -3},               // change of the y step
        DrawCase{1, 1, {0.04f, 0.4f, 0.5f, 0.9f, 0.25f}, 2, -2},  // x becomes 0: new pair
        DrawCase{2, -1, {0.05f}, 2, -1}));

struct BounceCase {
    int32_t left, top;
    int16_t dx, dy;
    int32_t newLeft, newTop;
    int16_t newDx, newDy;
};

class SneakBounce : public MotionTest, public ::testing::WithParamInterface<BounceCase> {};

// The step is made first and judged afterwards; the component that led outside is reversed for the
// next tick. Touching an edge is still inside: from top 707 the lower end is 710 + 58 = 768 and
// nothing turns, from 708 it is 769 and dy goes from 3 to -3. On the right, 984 + 40 = 1024 passes
// and 985 + 40 = 1025 turns.
TEST_P(SneakBounce, AStepOverTheEdgeTurnsTheNextStepRound) {
    const BounceCase& c = GetParam();
    f.MOVE_MODE = 1;
    w.windows.cursor = {-1000, -1000};
    w.window.leftPx = c.left;
    w.window.topPx = c.top;
    f.motion.KOSO_ON = -1;
    f.motion.KOSO_STEPS = 5;
    f.motion.KOSO_DX = c.dx;
    f.motion.KOSO_DY = c.dy;
    // 0.9 keeps the direction as it is, so any change in the step comes from the edge.
    w.random.fallback = 0.9f;
    Timer1_Timer(f);
    EXPECT_EQ(w.window.leftPx, c.newLeft);  // not pulled back
    EXPECT_EQ(w.window.topPx, c.newTop);
    EXPECT_EQ(f.motion.KOSO_DX, c.newDx);
    EXPECT_EQ(f.motion.KOSO_DY, c.newDy);
}

// The vertical test counts the caption (18 + 40 px), the horizontal one only the picture (40).
INSTANTIATE_TEST_SUITE_P(Cases, SneakBounce,
                         ::testing::Values(BounceCase{100, 1, 1, -3, 101, -2, 1, 3},
                                           BounceCase{100, 3, 1, -3, 101, 0, 1, -3},
                                           BounceCase{100, 708, 1, 3, 101, 711, 1, -3},
                                           BounceCase{100, 707, 1, 3, 101, 710, 1, 3},
                                           BounceCase{983, 100, 2, 1, 985, 101, -2, 1},
                                           BounceCase{982, 100, 2, 1, 984, 101, 2, 1},
                                           BounceCase{1, 100, -2, 1, -1, 101, 2, 1}));

// Two monitors, a 1280 x 1024 primary and a 1024 x 768 second one to its right or below it.
using Monitors = std::initializer_list<std::array<int32_t, 4>>;
// An entry is left, top, width, height. The lists live for the whole run, so the cases below can
// hold pointers to them.
const Monitors kSecondRight = {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
const Monitors kSecondBelow = {{0, 0, 1280, 1024}, {0, 1024, 1024, 768}};

TEST_F(MotionTest, SneakRunsOffWithinTheMonitorItStandsOn) {
    struct Case {
        const char* what;
        const Monitors* layout;
        int32_t left, top;
        const char* move;
    } cases[] = {
        // (1024 - 41) px x 0.2 and (768 - 59) px x 0.4 from the second's corner.
        {"second to the right", &kSecondRight, 1500, 300, "move 1477 284"},
        {"second below", &kSecondBelow, 300, 1300, "move 197 1308"},
        // On the primary: (1280 - 41) x 0.2 and (1024 - 59) x 0.4.
        {"on the primary", &kSecondRight, 300, 300, "move 248 386"},
    };
    // The random offset counts from the monitor's own corner: 1280 + 196.6 = 1476.6, logged as
    // 1477, and for the lower monitor 1024 + 283.6 = 1307.6, logged as 1308.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.windows.setMonitors(*c.layout);
        f.MOVE_MODE = 1;
        w.window.leftPx = c.left;
        w.window.topPx = c.top;
        // 200 px from the figure's centre: near, as the quarter of the primary's height is 256.
        w.windows.cursor = {c.left + 20 + 200, c.top + 20};
        // With 900 already counted, a single near tick is the one that jumps. It is set again for
        // each row because the jump clears it.
        f.motion.KOSO_MS = 900;
        w.random.values = {0.2f, 0.4f};
        EXPECT_EQ(ticks(1), std::vector<std::string>{c.move});
    }
}

struct MonitorBounceCase {
    const Monitors* layout;
    int32_t left, top;
    int16_t dx, dy;
    int16_t newDx, newDy;
};

class SneakBounceOnMonitor : public MotionTest,
                             public ::testing::WithParamInterface<MonitorBounceCase> {};

// From left 2263 the right side reaches 2265 + 40 = 2305, past the second monitor's end at 2304,
// and dx turns; from 2262 it stops at 2304 and does not. The same top of 708 turns on the second
// monitor, 768 px high, but not on the primary with 1024. At left 1239 the centre is still on the
// primary, so the window turns at 1280 although another monitor lies beyond.
TEST_P(SneakBounceOnMonitor, TheEdgesAreThoseOfTheMonitorOfTheWindowsCentre) {
    const MonitorBounceCase& c = GetParam();
    w.windows.setMonitors(*c.layout);
    f.MOVE_MODE = 1;
    w.windows.cursor = {-1000, -1000};
    w.window.leftPx = c.left;
    w.window.topPx = c.top;
    f.motion.KOSO_ON = -1;
    f.motion.KOSO_STEPS = 5;
    f.motion.KOSO_DX = c.dx;
    f.motion.KOSO_DY = c.dy;
    w.random.fallback = 0.9f;
    Timer1_Timer(f);
    EXPECT_EQ(w.window.leftPx, c.left + c.dx);
    EXPECT_EQ(w.window.topPx, c.top + c.dy);
    EXPECT_EQ(f.motion.KOSO_DX, c.newDx);
    EXPECT_EQ(f.motion.KOSO_DY, c.newDy);
}

// Monitors stacked vertically behave alike: from top 1025 a step of -3 gives 1022, above the lower
// monitor's top at 1024, and dy turns. Sideways that monitor's width of 1024 counts, not the
// primary's 1280.
INSTANTIATE_TEST_SUITE_P(
    Cases, SneakBounceOnMonitor,
    ::testing::Values(MonitorBounceCase{&kSecondRight, 2263, 300, 2, 1, -2, 1},  // right edge
                      MonitorBounceCase{&kSecondRight, 2262, 300, 2, 1, 2, 1},
                      MonitorBounceCase{&kSecondRight, 1281, 300, -2, 1, 2, 1},  // left edge
                      MonitorBounceCase{&kSecondRight, 1283, 300, -2, 1, -2, 1},
                      MonitorBounceCase{&kSecondRight, 1500, 708, 1, 3, 1, -3},  // its bottom
                      MonitorBounceCase{&kSecondRight, 1200, 708, 1, 3, 1, 3},   // the primary's
                      MonitorBounceCase{&kSecondRight, 1239, 300, 2, 1, -2, 1},  // crossing over
                      MonitorBounceCase{&kSecondBelow, 300, 1025, 1, -3, 1, 3},  // its top
                      MonitorBounceCase{&kSecondBelow, 300, 1027, 1, -3, 1, -3},
                      MonitorBounceCase{&kSecondBelow, 982, 1300, 2, 1, 2, 1},
                      MonitorBounceCase{&kSecondBelow, 983, 1300, 2, 1, -2, 1}));

TEST_F(MotionTest, SneakOffTheTopComesBackWithTheNextStep) {
    f.MOVE_MODE = 1;
    w.windows.cursor = {900, 700};
    w.window.topPx = 1;
    f.motion.KOSO_ON = -1;
    f.motion.KOSO_STEPS = 5;
    f.motion.KOSO_DX = 1;
    f.motion.KOSO_DY = -3;
    w.random.fallback = 0.9f;
    // The turned step carries the window from -2 back to 1, and being outside does not turn it a
    // second time.
    EXPECT_EQ(ticks(2), (std::vector<std::string>{"move 101 -2", "move 102 1"}));
    EXPECT_EQ(f.OY, 15);
}

}  // namespace
}  // namespace zuna

/*
 * Ticks the mascot's two timers by hand in a fake world and checks when the window is shown,
 * hidden or given another picture. A test sets the mode fields on the form, then mixes ticks with
 * changes to the fake clock, cursor or random values, and reads the outcome from the window's log
 * and the form. Timer2_Timer drives the appearances at a set time and after a still cursor,
 * Timer1_Timer the picture switching. No real time passes, so what a tick sees depends on what was
 * set before it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/fake/fakes.h"
#include "mascot/behaviour/appearance.h"
#include "mascot/behaviour/motion.h"
#include "state/form1.h"
#include "temp_dir.h"
#include "text/datetime.h"

namespace zuna {
namespace {

// The fixed width matters: the time of day begins at position 11, where SetTimeCycle cuts the
// text. "empty" is too short for that cut, so it suits only a set time.
std::string Text(const DateTime& t) {
    if (t.empty()) return "empty";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

// w stands before f because members are built in order of declaration and f takes its platform
// from w.
struct AppearanceTest : ::testing::Test {
    fake::FakeWorld w;
    Form1 f{w.platform()};
};

// --- Get_TMR_TMR ---

struct SetTimeCase {
    // With h at -1 the time comes round every hour at minute m: at 09:14:59 and minute 15 the next
    // is 09:15, at 09:15:00 it is 10:15.
    int h, m;
    DateTime now;
    const char* expected;
};

class NextSetTime : public AppearanceTest, public ::testing::WithParamInterface<SetTimeCase> {};

TEST_P(NextSetTime, LiesAfterTheCurrentMinute) {
    const SetTimeCase& c = GetParam();
    f.TMR_H = static_cast<int16_t>(c.h);
    f.TMR_M = static_cast<int16_t>(c.m);
    w.sys.clock = c.now;
    Get_TMR_TMR(f);
    EXPECT_EQ(Text(f.TMR_TMR), c.expected);
}

DateTime At(int y, int mo, int d, int h, int mi, int s) {
    return DateTime::make(y, mo, d, h, mi, s);
}

// The current minute counts as over, whatever the second: 10:30:40 leads to the next day, while
// 10:29:59 still leads to 10:30 today. The last rows carry the step over midnight, the year's end
// and the end of February, in a leap year and in a common one.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextSetTime,
    ::testing::Values(
        SetTimeCase{10, 30, At(2026, 5, 10, 10, 30, 40), "2026-05-11 10:30:00"},  // same minute
        SetTimeCase{10, 30, At(2026, 5, 10, 10, 29, 59), "2026-05-10 10:30:00"},
        SetTimeCase{9, 0, At(2026, 5, 10, 10, 0, 0), "2026-05-11 09:00:00"},  // "09:00" < "10:00"
        SetTimeCase{9, 5, At(2026, 5, 10, 8, 59, 0), "2026-05-10 09:05:00"},
        SetTimeCase{-1, 15, At(2026, 5, 10, 9, 15, 0), "2026-05-10 10:15:00"},
        SetTimeCase{-1, 15, At(2026, 5, 10, 9, 14, 59), "2026-05-10 09:15:00"},
        SetTimeCase{-1, 15, At(2026, 5, 10, 23, 40, 0), "2026-05-11 00:15:00"},
        SetTimeCase{0, 10, At(2026, 12, 31, 23, 50, 0), "2027-01-01 00:10:00"},
        SetTimeCase{-1, 0, At(2028, 2, 29, 23, 30, 0), "2028-03-01 00:00:00"},
        SetTimeCase{7, 0, At(2027, 2, 28, 7, 0, 1), "2027-03-01 07:00:00"}));

// --- Set-time appearance ---

struct CycleCase {
    int startSecond;  // of 10:29
    const char* shown;
    const char* hidden;
};

class SetTimeCycle : public AppearanceTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(SetTimeCycle, ShownAtTheFirstTickAtOrAfterTheTimeAndHiddenHalfAMinuteLater) {
    const CycleCase& c = GetParam();
    f.TMR_MOD = 1;
    f.TMR_H = 10;
    f.TMR_M = 30;
    f.TMR_MIN = 5;  // half a minute
    w.window.minimized = true;
    // The clock must be set before Get_TMR_TMR, which works out the next time from it.
    w.sys.clock = At(2026, 5, 10, 10, 29, c.startSecond);
    Get_TMR_TMR(f);

    std::vector<std::string> events;
    // Thirty ticks of 5 s cover 150 s, well past the hiding, so comparing the whole event list
    // also shows that nothing else happens. From 10:29:57 the ticks fall on :57, :02, :07 and so
    // on, which makes 10:30:02 the first one not before 10:30:00.
    for (int i = 0; i < 30; ++i) {
        const std::size_t before = w.window.log.size();
        Timer2_Timer(f);
        for (std::size_t k = before; k < w.window.log.size(); ++k)
            events.push_back(w.window.log[k] + " " + Text(w.sys.clock).substr(11));
        // The tick that shows the window also moves the set time to the next day; otherwise the
        // following tick would find it passed again.
        if (w.window.log.size() > before && w.window.log.back() == "normal") {
            EXPECT_EQ(Text(f.TMR_TMR), "2026-05-11 10:30:00");
        }
        // Moved on after the tick, so the times in events are those the tick itself saw.
        w.sys.clock = w.sys.clock.addSeconds(5);
    }
    EXPECT_EQ(events, (std::vector<std::string>{c.shown, c.hidden}));
    EXPECT_TRUE(f.TMR_TMR_OFF.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SetTimeCycle,
                         ::testing::Values(CycleCase{55, "normal 10:30:00", "minimize 10:30:30"},
                                           CycleCase{57, "normal 10:30:02", "minimize 10:30:32"}));

TEST_F(AppearanceTest, SetTimeSwitchedOnLateShowsAtTheNextTickBeforeAnyEndTest) {
    f.TMR_H = 10;
    f.TMR_M = 30;
    f.TMR_MIN = 5;
    f.TMR_TMR = At(2026, 5, 10, 10, 30, 0);
    f.TMR_TMR_OFF = At(2026, 5, 10, 10, 40, 0);  // also passed
    w.sys.clock = At(2026, 5, 10, 11, 0, 0);
    Timer2_Timer(f);  // no mode: nothing
    EXPECT_TRUE(w.window.log.empty());

    // Both times lie in the past. The tick shows the window and counts a new end from the present
    // clock, 11:00:00 + 5 x 6 s, so the stale end of 10:40 does not hide it at once.
    f.TMR_MOD = 1;
    Timer2_Timer(f);
    EXPECT_EQ(w.window.log, std::vector<std::string>{"normal"});
    EXPECT_EQ(Text(f.TMR_TMR_OFF), "2026-05-10 11:00:30");
    EXPECT_EQ(Text(f.TMR_TMR), "2026-05-11 10:30:00");
}

// 30000 x 6 = 180000 seconds are held at 32767, the largest 16-bit value, which puts the end 9 h 6
// min 7 s after the clock.
TEST_F(AppearanceTest, SetTimeLengthSaturatesInsteadOfWrapping) {
    f.TMR_MOD = 1;
    f.TMR_MIN = 30000;  // beyond anything the dialog offers; x 6 does not fit 16 bits
    f.TMR_TMR = At(2026, 5, 10, 10, 30, 0);
    w.sys.clock = At(2026, 5, 10, 10, 30, 0);
    Timer2_Timer(f);
    EXPECT_EQ(Text(f.TMR_TMR_OFF), Text(w.sys.clock.addSeconds(32767)));
}

// --- Away appearance ---

TEST_F(AppearanceTest, AwayShowsOnceAfterTheStillPeriodAndHidesEveryThirdMovingTick) {
    f.TMR_MOD = 2;
    f.TMR2_M = 5;
    w.windows.cursor = {5, 5};
    Timer2_Timer(f);  // the first tick sees the cursor away from (0, 0): moved
    EXPECT_EQ(w.window.log, std::vector<std::string>{"minimize"});
    // 12 ticks a minute over the 5 minutes of TMR2_M make the 60 still ticks after which the
    // window is shown.
    EXPECT_EQ(f.appearance.TICKS_PER_MIN, 12);
    EXPECT_EQ(f.appearance.STILL_MAX, 60);

    // The cursor rests through all 150 ticks. The window comes up on the 60th and the 90 after it
    // add nothing, so a showing is not repeated while the stillness lasts.
    std::vector<int> shownAt;
    for (int tick = 1; tick <= 150; ++tick) {
        const std::size_t before = w.window.log.size();
        Timer2_Timer(f);
        if (w.window.log.size() > before) shownAt.push_back(tick);
    }
    EXPECT_EQ(shownAt, std::vector<int>{60});
    EXPECT_EQ(w.window.log.back(), "normal");

    std::vector<int> hiddenAt;
    for (int tick = 1; tick <= 10; ++tick) {
        // One pixel between ticks is enough to count as moved. The first moving tick hides at
        // once, then two pass before the next hiding.
        w.windows.cursor.x += 1;
        const std::size_t before = w.window.log.size();
        Timer2_Timer(f);
        if (w.window.log.size() > before) {
            EXPECT_EQ(w.window.log.back(), "minimize");
            hiddenAt.push_back(tick);
        }
    }
    EXPECT_EQ(hiddenAt, (std::vector<int>{1, 4, 7, 10}));
    EXPECT_EQ(f.CUR_POS, w.windows.cursor);
}

// The remembered position starts at (0, 0), the same as the fake cursor's, so the first tick sees
// no movement and counts 1, where the test above was hidden at once. STILL_MAX is 9 ticks x 1
// minute.
TEST_F(AppearanceTest, AwayFirstTickWithTheCursorAtTheOriginCountsAsStill) {
    f.TMR_MOD = 2;
    f.TMR2_M = 1;
    w.timer2.setInterval(7000);  // 8.57 ticks a minute round to 9
    Timer2_Timer(f);
    EXPECT_TRUE(w.window.log.empty());
    EXPECT_EQ(f.appearance.STILL_CNT, 1);
    EXPECT_EQ(f.appearance.STILL_MAX, 9);
}

// --- Automatic picture switching ---

// A 12 x 12 BMP file header and body; the fake window shows the picture registered for it.
std::string Bmp12() {
    // 54 bytes of headers, then 12 rows of 12 x 3 = 36 bytes. 36 is a multiple of 4, so the rows
    // need no padding.
    std::string s(54 + 12 * 36, '\xff');
    // Writes v low byte first in n bytes, as BMP wants it, whatever the byte order of the machine.
    auto le = [&s](std::size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    s[0] = 'B';
    s[1] = 'M';
    le(2, static_cast<uint32_t>(s.size()), 4);
    le(6, 0, 4);
    // The pixels start right after the two headers, 14 + 40 bytes. The fields that follow describe
    // one plane of 12 x 12 pixels with 24 bits each, uncompressed.
    le(10, 54, 4);
    le(14, 40, 4);
    le(18, 12, 4);
    le(22, 12, 4);
    le(26, 1, 2);
    le(28, 24, 2);
    le(30, 0, 4);
    le(34, 12 * 36, 4);
    le(38, 2835, 4);
    le(42, 2835, 4);
    le(46, 0, 4);
    le(50, 0, 4);
    return s;
}

// A figure with enough corners to make a proper outline.
fake::Picture Figure() {
    return fake::PictureFromAscii({"............",  //
                                   "............",  //
                                   "..######....",  //
                                   "..#######...",  //
                                   "..########..",  //
                                   "...#######..",  //
                                   "...##..###..",  //
                                   "...##..###..",  //
                                   "..#########.",  //
                                   "..####......",  //
                                   "............",  //
                                   "............"},
                                  {{'.', 0xFFFFFFu}, {'#', 0x0000FFu}});
}

// dir is taken from tmp, so tmp must stay declared before it.
struct SwitchTest : AppearanceTest {
    const test::TempDir tmp;
    const std::string dir = tmp.path();

    SwitchTest() {
        std::filesystem::create_directory(dir + "/pics");
        std::filesystem::create_directory(dir + "/empty");
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
            const std::string path = dir + "/pics/" + name;
            std::ofstream(path, std::ios::binary) << Bmp12();
            // The fake window finds a picture by its exact path, so a path put together
            // differently, say with a doubled slash, would miss it.
            w.window.pictures[path] = Figure();
        }
        // Must not enter the list: with four items a draw of 0.99 would give number 3, this file,
        // instead of c.bmp.
        std::ofstream(dir + "/pics/notes.txt") << "not a picture";
        w.sys.exe = dir + "/zuna";  // settings written beside it stay in the temp folder
        w.window.visible = true;
        f.CAP_H = 18;
        f.BDR_W = 4;
        f.AUTO_CHANGER = -1;
        f.AUTO_MIN = 10;
        // Last, because the folder is read here and the pictures must already be there.
        pointAt(dir + "/pics");
    }
    void pointAt(const std::string& folder) {
        f.File1.setPath(folder);
        f.File1.refresh(*f.P.sys);
    }
    // Counts the log entries that begin with "load "; each comparison adds 0 or 1.
    int loads() const {
        int n = 0;
        for (const std::string& e : w.window.log) n += e.rfind("load ", 0) == 0;
        return n;
    }
};

// tick is the one that switches: autoMin x 60000 / interval, so 10 minutes at 2000 ms give 300 and
// 1 minute at 100 ms gives 600.
struct CountCase {
    int mode, interval, autoMin, tick;
};

class SwitchCount : public SwitchTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SwitchCount, SwitchesWhenTheCountedTicksMakeTheMinutes) {
    const CountCase& c = GetParam();
    ASSERT_FALSE(dir.empty());
    f.MOVE_MODE = static_cast<int16_t>(c.mode);
    f.MOV_KORE_DX = 30;
    f.MOV_KORE_SP = 5;
    w.timer1.setInterval(c.interval);
    f.AUTO_MIN = static_cast<int16_t>(c.autoMin);
    // Stops one tick short, so the checks below prove the switch does not come early.
    for (int i = 1; i < c.tick; ++i) Timer1_Timer(f);
    EXPECT_EQ(loads(), 0);
    EXPECT_EQ(f.motion.AUTO_CNT, c.tick - 1);
    w.random.values = {0.0f};
    Timer1_Timer(f);
    EXPECT_EQ(f.FILE_NAM, dir + "/pics/a.bmp");
    EXPECT_EQ(loads(), 1);
    // The count starts again from 0, which makes the next switch a full period away.
    EXPECT_EQ(f.motion.AUTO_CNT, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchCount,
                         ::testing::Values(CountCase{2, 100, 10, 6000},
                                           CountCase{0, 2000, 10, 300},  // each tick is 2 s
                                           CountCase{3, 100, 1, 600}));

// 1000 ticks are more than the 600 that make up one minute in the tests below that leave the
// timer's interval alone.
TEST_F(SwitchTest, OffMeansNoCounting) {
    f.AUTO_CHANGER = 0;
    f.AUTO_MIN = 1;
    for (int i = 0; i < 1000; ++i) Timer1_Timer(f);
    EXPECT_EQ(f.motion.AUTO_CNT, 0);
    EXPECT_EQ(loads(), 0);
}

// The item is r x 3 rounded down: 0.66 gives 1.98 and so number 1, 0.99 gives 2.97 and so number
// 2. A folder given with a final slash must still lead to a path with a single one.
struct PickCase {
    float r;
    const char* item;
    bool trailingSlash;
};

class SwitchPick : public SwitchTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(SwitchPick, TakesTheItemTheDrawFallsOn) {
    const PickCase& c = GetParam();
    pointAt(dir + (c.trailingSlash ? "/pics/" : "/pics"));
    f.AUTO_MIN = 1;
    // One short of the 600 ticks of a minute, so the single call below is the one that switches.
    f.motion.AUTO_CNT = 599;
    w.random.values = {c.r};
    EXPECT_FALSE(AutoSwitchStep(f));
    EXPECT_EQ(f.FILE_NAM, dir + "/pics/" + c.item);
    EXPECT_EQ(w.window.log.back(), "show");
    EXPECT_NE(std::find(w.window.log.begin(), w.window.log.end(), "load " + f.FILE_NAM),
              w.window.log.end());
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchPick,
                         ::testing::Values(PickCase{0.0f, "a.bmp", false},
                                           PickCase{0.5f, "b.bmp", false},  // 1.5 is item 1
                                           PickCase{0.66f, "b.bmp", true},  // rounded down
                                           PickCase{0.99f, "c.bmp", false}));

TEST_F(SwitchTest, EmptyFolderIsReportedAndTheTickEndsWithoutMoving) {
    pointAt(dir + "/empty");
    // A picture copied in after the list was read is not seen until the next refresh.
    std::ofstream(dir + "/empty/late.bmp", std::ios::binary) << Bmp12();
    f.MOVE_MODE = 2;
    f.MOV_KORE_DX = 30000;
    f.MOV_KORE_SP = 1;
    f.AUTO_MIN = 1;
    for (int i = 1; i < 600; ++i) Timer1_Timer(f);
    EXPECT_EQ(w.window.moves, 599);
    EXPECT_TRUE(w.dialogs.messages.empty());

    // The 600th tick reports the empty folder and opens the settings dialog, but leaves the window
    // where it is: the moves stay at 599.
    Timer1_Timer(f);
    EXPECT_EQ(w.window.moves, 599);
    ASSERT_EQ(w.dialogs.messages.size(), 1u);
    EXPECT_EQ(w.dialogs.messages[0].text,
              "自動切替の指定フォルダ『" + dir + "/empty』にはﾋﾟｸﾁｬﾌｧｲﾙがありません");
    EXPECT_EQ(w.dialogs.messages[0].title, "Zuna");
    EXPECT_EQ(w.settingsDialog.shows, std::vector<bool>{true});
    EXPECT_EQ(loads(), 0);

    // The next attempt comes after another full period.
    for (int i = 1; i < 600; ++i) Timer1_Timer(f);
    EXPECT_EQ(w.dialogs.messages.size(), 1u);
    Timer1_Timer(f);
    // The failed attempt also reset the count, so the message returns after 600 ticks and not on
    // every one. The two ticks that reported did not move, hence 599 x 2 moves in 1200 ticks.
    EXPECT_EQ(w.dialogs.messages.size(), 2u);
    EXPECT_EQ(w.window.moves, 599 * 2);
}

}  // namespace
}  // namespace zuna

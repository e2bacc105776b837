/*
 * Runs caution() in a fake world: it starts the editor on the explanation text, finds its window
 * by caption, scrolls the text to a heading and turns the mascot into a pointer beside a visible
 * line. The fake's onStart and onSleep hooks decide when a window appears, so the order of start,
 * 100 ms wait, look, 500 ms wait and second look is tested without waiting. A failure ends the
 * process, which the fake turns into an exception. Further tests cover the heading search and the
 * system name, on which the expected caption depends.
 */
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <ostream>

#include "gifwriter/gif_writer.h"
#include "host/fake/fakes.h"
#include "ini/ini_test_dir.h"
#include "log_capture.h"
#include "mascot/behaviour/caution.h"
#include "state/form1.h"

namespace zuna {
namespace {

using fake::FakeTopLevel;
using fake::FakeWorld;
using fake::ProcessEnded;
using test::TempDir;
using testing::WriteText;

// The window and its text area have different ids, so a scroll sent to the window itself would be
// noticed.
constexpr WinId kEditor = 0x400007;
constexpr WinId kArea = 0x40000c;
const std::string kTitle = "zuna.txt - メモ帳";

const std::string kExplanation =
    "ズナの説明\n"
    "\n"
    "■用法\n"
    "zuna PicFileName /M=2\n"
    "■ＢＭＰの作り方\n"
    "背景は一色で\n"
    "おわり\n";

// The pointer picture: a figure on a white ground, 12 x 10 pixels, crossing the diagonal.
const std::vector<std::string> kPointerArt = {
    "............",  //
    ".###........",  //
    ".######.....",  //
    "..########..",  //
    "..#########.",  //
    "...#######..",  //
    "....#####...",  //
    ".....###....",  //
    "......#.....",  //
    "............",  //
};

// The mascot in a folder of its own, with its explanation text and pointer picture, and the
// editor's window that a test may open.
class CautionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The editor, the text and the pointer picture are looked for beside the program, so its
        // path leads into the test's own folder.
        w.sys.exe = dir.file("zuna");
        WriteText(dir.file("zuna.txt"), kExplanation);
        // The fake picture keeps red in the low byte, the GIF palette in the high one: 0x0000FF
        // here and 0xFF0000 below are the same red.
        const fake::Picture pic =
            fake::PictureFromAscii(kPointerArt, {{'.', 0x00FFFFFF}, {'#', 0x000000FF}});
        w.window.pictures[dir.file("Pointer1.gif")] = pic;
        gif::Image gifImage;
        gifImage.screenWidth = pic.width;
        gifImage.screenHeight = pic.height;
        gifImage.palette = {0xFFFFFF, 0xFF0000};
        gif::Frame frame;
        frame.width = pic.width;
        frame.height = pic.height;
        // White becomes palette entry 0 and everything else entry 1, so the file on disk shows the
        // same figure as the picture registered with the fake window.
        for (uint32_t c : pic.bits) frame.indices.push_back(c == 0x00FFFFFF ? 0 : 1);
        gifImage.frames.push_back(frame);
        ASSERT_TRUE(gif::WriteFile(dir.file("Pointer1.gif"), gifImage));

        f.CAP_H = 18;
        f.BDR_W = 4;
        // What the probe reads from the pointer picture, set ahead for a Make_Rgn that does not
        // probe.
        f.PIC_XMAX = 11;
        // The last row's number, not the number of rows: 12 x 10 pixels give 11 and 9. The
        // expected heights below subtract this 9.
        f.PIC_YMAX = 9;
        // These values, and the running second timer, differ from what caution() leaves behind, so
        // the tests can see that it changed them or, after a failure, that it did not.
        f.MOVE_MODE = 1;
        f.AUTO_CHANGER = -1;
        f.FILE_NAM = dir.file("Tamo.gif");
        w.timer2.setEnabled(true);
        w.editor.areas[kEditor] = kArea;
    }

    // The editor's window appears when the editor is started (or at once, when it is
    // already running).
    void openEditor(const std::string& caption = kTitle) {
        // The caption is captured by value because the hook runs later, when caution() starts the
        // editor and the argument of openEditor may be gone.
        w.sys.onStart = [this, caption](int64_t) {
            w.windows.others.push_back(FakeTopLevel{kEditor, caption, "zuna-memo"});
        };
    }
    void openEditorNow(const std::string& caption = kTitle) {
        w.windows.others.push_back(FakeTopLevel{kEditor, caption, "zuna-memo"});
    }

    // f is built from w.platform(), so w has to come before it.
    TempDir dir;
    FakeWorld w;
    Form1 f{w.platform()};
};

TEST_F(CautionTest, FoundAtOncePlacesThePointerBesideTheLine) {
    openEditor();
    caution(f, "■ＢＭＰの作り方", 8, "Pointer1.gif");

    ASSERT_EQ(w.sys.started.size(), 1u);
    EXPECT_EQ(w.sys.started[0].program, dir.file("zuna-memo"));
    EXPECT_EQ(w.sys.started[0].args, std::vector<std::string>{dir.file("zuna.txt")});
    // A single short wait: the window was there at the first look, so the 500 ms one is skipped.
    EXPECT_EQ(w.sys.sleeps, std::vector<int>{100});
    ASSERT_EQ(w.editor.scrolls.size(), 1u);
    EXPECT_EQ(w.editor.scrolls[0], std::make_pair(kArea, 4));

    EXPECT_EQ(f.FILE_NAM, dir.file("Pointer1.gif"));
    EXPECT_EQ(w.window.loadedPath, dir.file("Pointer1.gif"));
    EXPECT_EQ(f.PIC_YMAX, 9);
    EXPECT_EQ(f.MOVE_MODE, 3);
    EXPECT_EQ(w.timer1.interval(), 100);
    EXPECT_TRUE(w.timer1.enabled());
    EXPECT_FALSE(w.timer2.enabled());
    EXPECT_EQ(f.AUTO_CHANGER, 0);
    EXPECT_EQ(f.cautionDepth, 0);
    // Text area at (300, 200), lines 16 pixels apart: the window stands 10 pixels left of the
    // area, and the figure's bottom row BDR_W below the top of visible line 8.
    EXPECT_EQ(f.OX, (300 - 10) * 15);
    // The figure's bottom row lies CAP_H + BDR_W + PIC_YMAX below the window's top and is to end
    // up BDR_W below the line, so BDR_W cancels out: 128 - 9 - 18 + 200 = 301 pixels, times 15
    // units each.
    EXPECT_EQ(f.OY, (8 * 16 - 9 - 18 + 200) * 15);
    EXPECT_FALSE(w.sys.ended);
}

TEST_F(CautionTest, PointLineZeroPutsTheFigureAtTheAreaTop) {
    openEditor();
    w.editor.origin = POINT{41, 77};
    w.editor.lineHeight = 19;
    // Different scales for the two directions, so that mixing them up would show: 31 pixels x 12
    // across, 50 pixels x 20 down.
    w.windows.scr.TPPX = 12;
    w.windows.scr.TPPY = 20;
    caution(f, "■用法", 0, "Pointer1.gif");
    EXPECT_EQ(w.editor.scrolled(), 2);
    EXPECT_EQ(f.OX, (41 - 10) * 12);
    // The figure's bottom row (CAP_H + BDR_W + PIC_YMAX below the window's top) comes BDR_W
    // below the area's top.
    EXPECT_EQ(f.OY / 20 + f.CAP_H + f.BDR_W + f.PIC_YMAX, 77 + f.BDR_W);
}

TEST_F(CautionTest, AFractionOfAPixelPerLineAddsUpOverTheLines) {
    // On a screen of 1.5 device pixels to the mascot's, lines 25 device pixels apart stand
    // 16 2/3 of the mascot's apart: line 6 begins 100 below the top, not 6 x 17.
    openEditor();
    w.editor.lineHeight = 25.0 / 1.5;
    caution(f, "■用法", 6, "Pointer1.gif");
    EXPECT_EQ(f.OY, (100 - 9 - 18 + 200) * 15);
}

TEST_F(CautionTest, LooksAgainAfterHalfASecond) {
    // The first wait passes without a window, the first look finds none, and the window opens only
    // during the second wait.
    w.sys.onSleep = [&](int ms) {
        if (ms == 500) openEditorNow();
    };
    caution(f, "■用法", 8, "Pointer1.gif");
    EXPECT_EQ(w.sys.sleeps, (std::vector<int>{100, 500}));
    EXPECT_EQ(f.MOVE_MODE, 3);
}

// Covers the ways caution() can fail. Each must end the process, leave one line in the log that
// tells the reason, and touch neither the form nor the window.
TEST_F(CautionTest, EachStopEndsTheProcessAndChangesNothing) {
    struct Case {
        const char* name;
        bool window;
        bool area;
        const char* file;  // nullptr: no explanation file at all
        const char* told;  // what the explanation's log says
        bool link = true;  // the platform reaches editors' text areas
    };
    const Case cases[] = {
        {"no editor window", false, true, "■用法\n",
         "zuna-memo showed no window \"zuna.txt - メモ帳\""},
        {"no text area", true, false, "■用法\n", "window \"zuna.txt - メモ帳\" has no text area"},
        {"empty explanation file", true, true, "", "zuna.txt cannot be read or is empty"},
        {"no explanation file", true, true, nullptr, "zuna.txt cannot be read or is empty"},
        {"no link to editors", true, true, "■用法\n", "has no text area", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case: its constructor clears the lines, and it goes at the end of the
        // round, before the next one takes the message handler.
        const test::LogCapture log;
        FakeWorld world;
        world.sys.exe = dir.file("zuna");
        world.sys.onStart = [&](int64_t) {
            if (c.window)
                world.windows.others.push_back(FakeTopLevel{kEditor, kTitle, "zuna-memo"});
        };
        if (c.area) world.editor.areas[kEditor] = kArea;
        // Removes what the previous case or SetUp wrote, since the case with nullptr needs the
        // file to be absent.
        std::remove(dir.file("zuna.txt").c_str());
        if (c.file) WriteText(dir.file("zuna.txt"), c.file);
        Platform platform = world.platform();
        // Has to happen before the form is built from this platform.
        if (!c.link) platform.editor = nullptr;
        Form1 g{platform};
        g.MOVE_MODE = 1;
        g.FILE_NAM = "Tamo.gif";

        // The fake throws where a real process would end, which lets the test look at the state
        // left behind.
        EXPECT_THROW(caution(g, "■用法", 8, "Pointer1.gif"), ProcessEnded);
        EXPECT_TRUE(world.sys.ended);
        // The second wait comes only when no window was found. The cases with a bad text file have
        // a window and wait once.
        EXPECT_EQ(world.sys.sleeps,
                  (c.window ? std::vector<int>{100} : std::vector<int>{100, 500}));
        EXPECT_TRUE(world.editor.scrolls.empty());
        EXPECT_TRUE(world.timer1.enabled());
        EXPECT_EQ(g.FILE_NAM, "Tamo.gif");
        EXPECT_EQ(g.MOVE_MODE, 1);
        EXPECT_TRUE(world.window.log.empty());
        const std::vector<std::string> told = log.of("zuna.explain");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
    }
}

TEST_F(CautionTest, UsesTheEditorItStartedNotAnOlderOne) {
    // kEditor is open before the start; the start opens kEditor + 2 and, in some cases,
    // another mascot's editor kEditor + 1 at the same moment, listed before it.
    struct Case {
        const char* name;
        bool opens;     // the started editor's window appears
        bool otherNew;  // another new window with the same caption appears too
        bool knownPid;  // the window tells the started process's id
        int opensAt;    // 0: at the start; 500: during the second wait
        WinId expected;
    };
    const Case cases[] = {
        {"the started process's window", true, true, true, 0, kEditor + 2},
        {"a wrapper's window: the one that was not there", true, false, false, 0, kEditor + 2},
        {"shown only by the second look", true, false, true, 500, kEditor + 2},
        {"no window of its own: the first with the caption", false, false, false, 0, kEditor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWorld world;
        world.sys.exe = dir.file("zuna");
        world.window.pictures = w.window.pictures;
        world.windows.others.push_back(FakeTopLevel{kEditor, kTitle, "zuna-memo"});
        // The area's id follows the window's: kEditor + 2 gets kArea + 2. The id in the scroll
        // therefore tells which editor was chosen.
        for (WinId e = kEditor; e <= kEditor + 2; ++e) world.editor.areas[e] = kArea + e - kEditor;
        world.editor.pids[kEditor] = 77;
        const auto open = [&](int64_t pid) {
            world.windows.others.push_back(FakeTopLevel{kEditor + 2, kTitle, "zuna-memo"});
            if (c.knownPid) world.editor.pids[kEditor + 2] = pid;
        };
        // The other mascot's window goes into the list first and has the same caption, so taking
        // the first new window would be wrong; the process id decides.
        world.sys.onStart = [&](int64_t pid) {
            if (c.otherNew) {
                world.windows.others.push_back(FakeTopLevel{kEditor + 1, kTitle, "zuna-memo"});
                world.editor.pids[kEditor + 1] = pid + 1;
            }
            if (c.opens && c.opensAt == 0) open(pid);
        };
        world.sys.onSleep = [&](int ms) {
            // The editor has been started by now, so its process id is one below the next to be
            // given out.
            if (c.opens && ms == c.opensAt) open(world.sys.nextPid - 1);
        };
        Form1 g{world.platform()};
        g.CAP_H = 18;
        g.BDR_W = 4;
        caution(g, "■用法", 8, "Pointer1.gif");
        ASSERT_EQ(world.editor.scrolls.size(), 1u);
        EXPECT_EQ(world.editor.scrolls[0].first, kArea + c.expected - kEditor);
        // The older window has the right caption from the start but does not satisfy the first
        // look. It is accepted only after the second wait, when no window of the started editor
        // has come.
        EXPECT_EQ(world.sys.sleeps,
                  (c.opens && c.opensAt == 0 ? std::vector<int>{100} : std::vector<int>{100, 500}));
    }
}

// An editor that does not answer: the pointer goes beside its frame, wholly on the screen or on
// the monitor of the frame's centre. The pointer window is 12 x (18 + 10) pixels, shaken by 5.
using Monitors = std::initializer_list<std::array<int32_t, 4>>;
// Each monitor is given as left, top, width and height. In the case with the frame at x = 1285 the
// pointer would stand at 1275, on the primary, and is pushed to 1280 because the frame's centre is
// on the second.
const Monitors kSecondRight = {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
const Monitors kSecondBelow = {{0, 0, 1280, 1024}, {0, 1024, 1024, 768}};

struct StoppedCase {
    const char* name;
    const Monitors* layout;  // nullptr: the one screen of 1024 x 768 pixels
    POINT frame;
    POINT home;  // the window's top-left, pixels
};
// GoogleTest finds this by argument lookup and prints the case's name, where it would otherwise
// show the raw bytes of the struct.
void PrintTo(const StoppedCase& c, std::ostream* os) {
    *os << c.name;
}

class StoppedEditor : public CautionTest, public ::testing::WithParamInterface<StoppedCase> {};

TEST_P(StoppedEditor, GetsThePointerAtItsFrameWhollyOnTheMonitorOfItsCentre) {
    const StoppedCase& c = GetParam();
    if (c.layout) {
        w.windows.setMonitors(*c.layout);
    } else {
        w.editor.origin = POINT{-44, 6};  // an area never laid out
    }
    openEditor();
    w.editor.answers = false;
    w.editor.frames[kEditor] = c.frame;
    // The shake widens the margin at the right and the bottom: the window stops 5 pixels short of
    // the edge, so shaking does not carry it off the screen.
    f.MOV_BURU_DXY = 5;
    caution(f, "■ＢＭＰの作り方", 2, "Pointer1.gif");
    EXPECT_EQ(f.OX, c.home.x * 15);
    EXPECT_EQ(f.OY, c.home.y * 15);
    EXPECT_EQ(f.MOVE_MODE, 3);
    EXPECT_TRUE(w.timer1.enabled());
    EXPECT_FALSE(w.sys.ended);
}

// The wanted place is 10 left of the frame and 9 + 18 above its top, then held within the screen.
// For the frame at (1020, 766) that is (1010, 739), beyond the limits 1024 - 12 - 5 = 1007 and 768
// - 28 - 5 = 735, so the limits win. At the top left it would be (-10, -27) and becomes (0, 0).
INSTANTIATE_TEST_SUITE_P(
    OneScreen, StoppedEditor,
    ::testing::Values(StoppedCase{"frame in the middle", nullptr, {300, 150}, {290, 150 - 9 - 18}},
                      StoppedCase{"frame at the top left", nullptr, {0, 0}, {0, 0}},
                      StoppedCase{"frame placed off the screen", nullptr, {-44, -20}, {0, 0}},
                      StoppedCase{"frame at the bottom right",
                                  nullptr,
                                  {1020, 766},
                                  {1024 - 12 - 5, 768 - 28 - 5}}));

// A 1280 x 1024 primary and a 1024 x 768 second monitor.
INSTANTIATE_TEST_SUITE_P(
    TwoMonitors, StoppedEditor,
    ::testing::Values(
        StoppedCase{"on the second", &kSecondRight, {1600, 150}, {1590, 150 - 9 - 18}},
        StoppedCase{"at the second's bottom right",
                    &kSecondRight,
                    {2300, 766},
                    {2304 - 12 - 5, 768 - 28 - 5}},
        StoppedCase{"centre just on the second", &kSecondRight, {1285, 150}, {1280, 150 - 9 - 18}},
        StoppedCase{"at the primary's right edge",
                    &kSecondRight,
                    {1277, 150},
                    {1280 - 12 - 5, 150 - 9 - 18}},
        StoppedCase{"below the second", &kSecondBelow, {300, 1900}, {290, 1792 - 28 - 5}},
        StoppedCase{"on the second, below", &kSecondBelow, {300, 1100}, {290, 1100 - 9 - 18}}));

// line counts from 0, and -1 stands for a text without any line.
struct HeadingCase {
    const char* name;
    const char* text;
    const char* texlin;
    int32_t line;
};

class HeadingLineTest : public ::testing::TestWithParam<HeadingCase> {};

// The match is by exact bytes at the start of a line, and the first such line wins even when later
// ones match too.
TEST_P(HeadingLineTest, FindsTheFirstLineThatBeginsWithTheHeading) {
    TempDir dir;
    WriteText(dir.file("zuna.txt"), GetParam().text);
    EXPECT_EQ(HeadingLine(dir.file("zuna.txt"), GetParam().texlin), GetParam().line);
}

// A heading that is not found gives the last line, and a final line break does not open another
// one: "a\nb\nc\n" and "a\nb\nc" both give 2. A lone break is one empty line, number 0, while an
// empty text has none. The byte order mark is skipped; if it counted as text, the first line would
// not match and the result would be 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadingLineTest,
    ::testing::Values(HeadingCase{"FirstLine", "■用法\nb\n", "■用法", 0},
                      HeadingCase{"FirstOfTwo", "a\n■用法 1\n■用法 2\n", "■用法", 1},
                      HeadingCase{"BeginsNotContains", "a ■用法\nb\n■用法\n", "■用法", 2},
                      HeadingCase{"CaseSensitive", "usage\nUsage\n", "Usage", 1},
                      HeadingCase{"NoneGivesLastLine", "a\nb\nc\n", "■用法", 2},
                      HeadingCase{"LastLineWithoutBreak", "a\nb\nc", "■用法", 2},
                      HeadingCase{"CrLfLines", "a\r\n■用法\r\nb\r\n", "■用法", 1},
                      HeadingCase{"ByteOrderMark", "\xEF\xBB\xBF■用法\nb\n", "■用法", 0},
                      HeadingCase{"OneEmptyLine", "\n", "■用法", 0},
                      HeadingCase{"NoLine", "", "■用法", -1}),
    [](const ::testing::TestParamInfo<HeadingCase>& i) { return std::string(i.param.name); });

// A missing file and a folder give the same -1 as an empty file, in line with the single message
// "cannot be read or is empty" that caution() logs for both.
TEST(HeadingLine, UnreadableFileHasNoLine) {
    TempDir dir;
    EXPECT_EQ(HeadingLine(dir.file("missing.txt"), "■"), -1);
    EXPECT_EQ(HeadingLine(dir.path(), "■"), -1);
}

TEST_F(CautionTest, HeadingNoLineBeginsWithScrollsToTheLastLine) {
    openEditor();
    caution(f, "■ない見出し", 3, "Pointer1.gif");
    EXPECT_EQ(w.editor.scrolled(), 6);
    EXPECT_EQ(f.OY, (3 * 16 - 9 - 18 + 200) * 15);
}

struct OsCase {
    OSVERSIONINFO v;
    const char* name;
};

class OsVerTest : public ::testing::TestWithParam<OsCase> {};

TEST_P(OsVerTest, NamesTheSystem) {
    EXPECT_EQ(OS_Ver_Name(GetParam().v), GetParam().name);
}

// The fourth number is the platform and is looked at first: 0 is Win32s, 1 the 9x line, 2 NT. On
// 9x with version 4.0 the build decides, with 1000 still "95" and 1001 already "95OSR2";
// 0x040003B6 has the low half 950 and 0x04000457 has 1111. For other platforms the text is shown
// if there is one, otherwise the platform number.
INSTANTIATE_TEST_SUITE_P(
    Table, OsVerTest,
    ::testing::Values(OsCase{{0, 0, 0, 0, ""}, "Win32s"}, OsCase{{4, 0, 950, 1, ""}, "95"},
                      OsCase{{4, 0, 1000, 1, ""}, "95"}, OsCase{{4, 0, 1001, 1, ""}, "95OSR2"},
                      // Only the low half of the build number counts on 9x.
                      OsCase{{4, 0, 0x040003B6, 1, ""}, "95"},
                      OsCase{{4, 0, 0x04000457, 1, ""}, "95OSR2"},
                      OsCase{{4, 10, 1998, 1, ""}, "98"}, OsCase{{4, 90, 3000, 1, ""}, "98"},
                      OsCase{{4, 0, 1381, 2, ""}, "NT4.0"}, OsCase{{3, 51, 1057, 2, ""}, "NT3.51"},
                      OsCase{{5, 1, 2600, 2, ""}, "NT5.1"},
                      OsCase{{0, 0, 0, 3, ""}, "dwPlatformId= 3"},
                      OsCase{{0, 0, 0, 0xFFFFFFFF, "Linux 6.1.0"}, "dwPlatformId= Linux 6.1.0"}));

TEST(GetOsVer, ThisSystemIsAForeignPlatformReadOnce) {
    FakeWorld w;
    Form1 f{w.platform()};
    const std::string name = Get_OS_Ver(f);
    EXPECT_EQ(name.rfind("dwPlatformId= ", 0), 0u) << name;
    EXPECT_GT(name.size(), std::string("dwPlatformId= ").size());
    EXPECT_EQ(f.OS_VER, name);
    // A name already in OS_VER is returned as it stands, without asking the system.
    // EditorTitleFollowsTheSystem relies on this to play other systems.
    f.OS_VER = "kept";
    EXPECT_EQ(Get_OS_Ver(f), "kept");
    EXPECT_EQ(EditorName(name), "メモ帳");
}

TEST(GetOsVer, TheKernelNameComesFromTheSystemOnce) {
    const struct {
        const char* kernel;
        const char* name;
    } cases[] = {
        {"Linux 6.1.0-13-amd64", "dwPlatformId= Linux 6.1.0-13-amd64"},
        {"", "dwPlatformId= 4294967295"},  // the kernel could not be asked: the id alone
    };
    for (const auto& c : cases) {
        FakeWorld w;
        w.sys.kernel = c.kernel;
        Form1 f{w.platform()};
        EXPECT_EQ(Get_OS_Ver(f), c.name);
        EXPECT_EQ(Get_OS_Ver(f), c.name);
        // Asked once for two calls, since the second is answered from OS_VER. This holds for the
        // empty kernel name too, because the result stored for it, with 0xFFFFFFFF written in
        // decimal, is not empty.
        EXPECT_EQ(w.sys.kernelReads, 1) << c.kernel;
    }
}

TEST_F(CautionTest, EditorTitleFollowsTheSystem) {
    const struct {
        const char* os;
        const char* caption;
    } cases[] = {
        {"95", "zuna.txt - ﾒﾓ帳"},    {"95OSR2", "zuna.txt - ﾒﾓ帳"}, {"NT3.51", "zuna.txt - ﾒﾓ帳"},
        {"NT4.0", "zuna.txt - ﾒﾓ帳"}, {"98", "zuna.txt - メモ帳"},   {"NT5.1", "zuna.txt - メモ帳"},
        {"", "zuna.txt - メモ帳"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        FakeWorld world;
        world.sys.exe = dir.file("zuna");
        // Both spellings of the caption are open at once, and a third differs from the first by a
        // final space, so only a comparison of the whole caption picks the right window.
        world.sys.onStart = [&](int64_t) {
            world.windows.others.push_back(FakeTopLevel{kEditor, "zuna.txt - メモ帳", "a"});
            world.windows.others.push_back(FakeTopLevel{kEditor + 1, "zuna.txt - ﾒﾓ帳", "b"});
            world.windows.others.push_back(FakeTopLevel{kEditor + 2, "zuna.txt - メモ帳 ", "c"});
        };
        world.window.pictures = w.window.pictures;
        Form1 g{world.platform()};
        // Set in advance to stand for the system. The empty entry makes caution() find the name
        // itself, which gives a foreign platform and the full-width caption.
        g.OS_VER = c.os;
        const WinId expected =
            std::string(c.caption).find("ﾒﾓ") != std::string::npos ? kEditor + 1 : kEditor;
        // The other windows get no text area, so choosing one of them would end the process
        // instead of scrolling.
        world.editor.areas[expected] = kArea;
        WriteText(dir.file("zuna.txt"), kExplanation);
        caution(g, "■用法", 8, "Pointer1.gif");
        EXPECT_EQ(world.sys.sleeps, std::vector<int>{100});
        EXPECT_EQ(world.editor.scrolls.size(), 1u);
        EXPECT_EQ(FindWindowA(g, c.caption), expected);
    }
}

}  // namespace
}  // namespace zuna

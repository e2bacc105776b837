#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/fake/fakes.h"
#include "log_capture.h"
#include "mascot/core/settings.h"
#include "mascot/outline/make_rgn.h"
#include "state/form1.h"
#include "temp_dir.h"

namespace zuna {
namespace {

const std::map<char, uint32_t> kPalette = {
    {'.', 0xFFFFFF}, {'#', 0x0000FF}, {'g', 0x00FF00}, {'b', 0xFF0000}, {'k', 0x000000}};

void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A 24-bit BMP of the picture; headerWidth/headerHeight override the stored size fields.
std::string BmpBytes(const fake::Picture& p, int32_t headerWidth, int32_t headerHeight) {
    const bool topDown = headerHeight < 0;
    const int rowBytes = (p.width * 3 + 3) / 4 * 4;
    std::string body;
    for (int r = 0; r < p.height; ++r) {
        const int y = topDown ? r : p.height - 1 - r;
        std::string row;
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.bits[static_cast<std::size_t>(y) * p.width + x];
            row += static_cast<char>((c >> 16) & 0xFF);  // blue, green, red
            row += static_cast<char>((c >> 8) & 0xFF);
            row += static_cast<char>(c & 0xFF);
        }
        row.resize(rowBytes, '\0');
        body += row;
    }
    std::string s = "BM";
    Put32(s, 54 + static_cast<uint32_t>(body.size()));
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(headerWidth));
    Put32(s, static_cast<uint32_t>(headerHeight));
    Put16(s, 1);
    Put16(s, 24);
    Put32(s, 0);
    Put32(s, static_cast<uint32_t>(body.size()));
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, 0);
    Put32(s, 0);
    return s + body;
}

// The header of a GIF as far as the probe reads it: the image descriptor's size, or a
// trailer before any image.
std::string GifHeader(int32_t width, int32_t height, bool trailerFirst = false) {
    std::string s = "GIF89a";
    Put16(s, static_cast<uint32_t>(width));
    Put16(s, static_cast<uint32_t>(height));
    s += std::string("\0\0\0", 3);
    if (trailerFirst) return s + "\x3B";
    s += "\x2C";
    Put32(s, 0);
    Put16(s, static_cast<uint32_t>(width));
    Put16(s, static_cast<uint32_t>(height));
    s += std::string("\0\x02\x02\x44\x01\0\x3B", 7);
    return s;
}

// A solid block on the diagonal, entered through its top side: six vertices.
const std::vector<std::string> kSixVertices = {"........",  //
                                               "........",  //
                                               "######..",  //
                                               "######..",  //
                                               "######..",  //
                                               "........"};

class MakeRgnTest : public ::testing::Test {
protected:
    MakeRgnTest() {
        world.sys.exe = dir + "/zuna";
        world.window.caption_ = "ズナ1";
        f.CAP_H = 18;
        f.BDR_W = 4;
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A picture file whose header the probe reads, with the same pixels for the window.
    std::string Picture(const std::string& name, const std::vector<std::string>& rows) {
        const fake::Picture p = fake::PictureFromAscii(rows, kPalette);
        const std::string ext = name.substr(name.size() - 3);
        const std::string path =
            Write(name, (ext == "bmp" || ext == "BMP") ? BmpBytes(p, p.width, p.height)
                                                       : GifHeader(p.width, p.height));
        world.window.pictures[path] = p;
        return path;
    }
    // Runs Make_Rgn on a picture; true when the process ended.
    bool Shape(const std::string& path) {
        f.FILE_NAM = path;
        try {
            Make_Rgn(f);
        } catch (const fake::ProcessEnded&) {
            return true;
        }
        return false;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& m : world.dialogs.messages) t.push_back(m.text + " | " + m.title);
        return t;
    }
    bool Loaded() const {
        return std::any_of(world.window.log.begin(), world.window.log.end(),
                           [](const std::string& e) { return e.rfind("load ", 0) == 0; });
    }
    std::string FileSetting() { return INI_Read_CAP(f, "file", 0); }

    // The explanation display's surroundings: its text beside the executable with the heading
    // on line 3, the editor's window and text area, and a pointer picture that shapes well.
    void ProvideExplanation(const std::vector<std::string>& pointer = kSixVertices) {
        Write("zuna.txt", "zuna\n\nintro\n■ＢＭＰの作り方\nstep 1\nstep 2\n");
        world.windows.others.push_back({0x500, "zuna.txt - メモ帳", "zuna-memo"});
        world.editor.areas[0x500] = 0x501;
        pointerPath = Picture("Pointer1.gif", pointer);
    }
    // Later frames for a picture, each an ASCII picture and its delay in milliseconds.
    fake::FakeFrames& Frames(const std::string& path, int firstDelayMs,
                             const std::vector<std::pair<std::vector<std::string>, int>>& later) {
        std::vector<fake::FakeFrames::Frame> frames;
        for (const auto& [rows, delay] : later)
            frames.push_back({fake::PictureFromAscii(rows, kPalette), delay});
        return world.window.frames[path] = fake::FakeFrames(firstDelayMs, std::move(frames));
    }
    // The visible line the pointer was placed at, from the home top the explanation computed.
    int PointerLine() const {
        const int h = world.editor.lineHeight;
        return (f.OY / 15 + f.PIC_YMAX + f.CAP_H - world.editor.origin.y) / h;
    }

    const test::TempDir tmp;
    const std::string dir = tmp.path();
    std::string pointerPath;
    fake::FakeWorld world;
    Form1 f{world.platform()};
};

TEST_F(MakeRgnTest, TracedOutlineBecomesTheRegionAndIsRecordedInSettingsMode) {
    const std::string path = Picture("fig.bmp", kSixVertices);
    EXPECT_FALSE(Shape(path));
    EXPECT_EQ(f.PIC_XMAX, 7);
    EXPECT_EQ(f.PIC_YMAX, 5);
    // In pixels: the picture's width, the caption plus the picture's height.
    EXPECT_EQ(world.window.widthPx, 8);
    EXPECT_EQ(world.window.heightPx, 18 + 6);
    const std::vector<POINT> expected = {{4 + 2, 22 + 2}, {4 + 3, 22 + 2}, {4 + 5, 22 + 3},
                                         {4 + 4, 22 + 4}, {4 + 0, 22 + 3}, {4 + 1, 22 + 2}};
    EXPECT_EQ(world.window.region, expected);
    EXPECT_EQ(f.RGN_H, 1u);
    EXPECT_TRUE(world.window.visible);
    EXPECT_EQ(world.window.log.front(), "hide");
    EXPECT_EQ(world.window.log.back(), "show");
    EXPECT_TRUE(world.dialogs.messages.empty());
    EXPECT_EQ(FileSetting(), path);

    // A second picture: a new region, a new serial number.
    EXPECT_FALSE(Shape(path));
    EXPECT_EQ(f.RGN_H, 2u);
    EXPECT_EQ(world.window.regionSets, 2);
}

TEST_F(MakeRgnTest, CommandLineModeWritesNoFileSetting) {
    world.sys.args = "fig.bmp /M=1";
    EXPECT_FALSE(Shape(Picture("fig.bmp", kSixVertices)));
    EXPECT_EQ(world.window.region.size(), 6u);
    EXPECT_EQ(FileSetting(), "");
}

TEST_F(MakeRgnTest, BlackPictureWithNothingOnTheDiagonalShowsTheRectangleAndWritesNothing) {
    EXPECT_FALSE(Shape(Picture("dark.bmp", {"kkkkkkkkkk",  //
                                            "kkkkkkk##k",  //
                                            "kkkkkkk##k",  //
                                            "kkkkkkkkkk",  //
                                            "kkkkkkkkkk",  //
                                            "kkkkkkkkkk",  //
                                            "kkkkkkkkkk"})));
    const std::vector<POINT> expected = {{4, 22}, {4 + 5, 22}, {4 + 5, 22 + 2}, {4, 22 + 2}};
    EXPECT_EQ(world.window.region, expected);
    EXPECT_EQ(f.RGN_H, 1u);
    EXPECT_TRUE(world.window.visible);
    EXPECT_EQ(FileSetting(), "");
}

TEST_F(MakeRgnTest, TooComplexOutlineSaysSoOnceAndShowsItsFirst1001Vertices) {
    std::vector<std::string> comb(6, std::string(803, '.'));
    for (int x = 1; x < 802; ++x) comb[3][x] = comb[4][x] = '#';
    for (int x = 1; x < 802; x += 2) comb[1][x] = comb[2][x] = '#';
    const std::string path = Picture("comb.bmp", comb);
    EXPECT_FALSE(Shape(path));
    EXPECT_EQ(Texts(), std::vector<std::string>{"ピクチャの形が複雑すぎます | Zuna"});
    EXPECT_EQ(world.window.region.size(), 1001u);
    EXPECT_TRUE(world.window.visible);
    EXPECT_EQ(FileSetting(), path);
}

TEST_F(MakeRgnTest, PicturesThatCannotBeReadEndTheProcessWithTheProbeMessage) {
    const fake::Picture p = fake::PictureFromAscii(kSixVertices, kPalette);
    struct Case {
        std::string name;
        std::string bytes;  // empty: no file
        bool registered;    // the window can load it
        bool loadTried;
    } cases[] = {
        {"", "", false, false},
        {"notes.txt", "text", false, false},
        {"missing.bmp", "", false, false},
        {"fake.bmp", "GIF89a......", false, false},
        {"zero.bmp", BmpBytes(p, 0, 6), true, false},
        {"negative.bmp", BmpBytes(p, -8, 6), true, false},
        {"huge.bmp", BmpBytes(p, 32768, 6), true, false},
        {"tall.gif", GifHeader(8, 32760), true, false},  // the caption would not fit 16 bits
        {"damaged.bmp", BmpBytes(p, 8, 6), false, true},
        // Headers that claim more than the loader decoded (8 x 6), as a GIF image larger than
        // its screen does: the window would be sized far beyond the picture.
        {"taller.gif", GifHeader(8, 30000), true, true},
        {"wider.gif", GifHeader(9, 6), true, true},
        {"larger.bmp", BmpBytes(p, 8, 7), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.dialogs.messages.clear();
        world.window.log.clear();
        std::string path;
        if (!c.name.empty()) path = dir + "/" + c.name;
        if (!c.bytes.empty()) Write(c.name, c.bytes);
        if (c.registered) world.window.pictures[path] = p;
        EXPECT_TRUE(Shape(path));
        EXPECT_EQ(Texts(), std::vector<std::string>{"ﾋﾟｸﾁｬﾌｧｲﾙ『" + path +
                                                    "』は存在しない、または異常です | Zuna"});
        EXPECT_FALSE(world.window.visible);
        EXPECT_EQ(Loaded(), c.loadTried);
        EXPECT_EQ(world.window.regionSets, 0);
        for (const std::string& e : world.window.log) EXPECT_NE(e.rfind("resize", 0), 0u) << e;
    }
    EXPECT_EQ(FileSetting(), "");
}

TEST_F(MakeRgnTest, ARefusedPictureTellsWhyInThePictureLogAndAGoodOneNothing) {
    const fake::Picture p = fake::PictureFromAscii(kSixVertices, kPalette);
    struct Case {
        std::string name;
        std::string bytes;  // empty: no file
        bool registered;    // the window can load it
        std::string why;
    } cases[] = {
        {"notes.txt", "text", false, "the probe answered \"error0\": not a BMP, JPEG, GIF or PNG"},
        {"missing.bmp", "", false, "the probe answered \"error1\": the file cannot be opened"},
        {"fake.bmp", "GIF89a......", false, "\"error2\": the file does not begin as its name says"},
        {"huge.bmp", BmpBytes(p, 32768, 6), true, "its size of 32768x6 pixels is more than"},
        {"damaged.bmp", BmpBytes(p, 8, 6), false, "the picture cannot be decoded"},
        {"taller.gif", GifHeader(8, 30000), true,
         "its header gives 8x30000 pixels, its picture holds 8x6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::LogCapture log;
        const std::string path = dir + "/" + c.name;
        if (!c.bytes.empty()) Write(c.name, c.bytes);
        if (c.registered) world.window.pictures[path] = p;
        EXPECT_TRUE(Shape(path));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].type, QtWarningMsg);
        EXPECT_EQ(log.lines()[0].category, "zuna.picture");
        EXPECT_EQ(log.lines()[0].text.rfind(path + ": ", 0), 0u) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.why), std::string::npos) << log.lines()[0].text;
    }
    const test::LogCapture log;
    EXPECT_FALSE(Shape(Picture("good.gif", kSixVertices)));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MakeRgnTest, HeaderSmallerThanTheLoadedPictureGivesTheGrid) {
    // A GIF's first image smaller than its screen: the loader gives the screen, the grid and
    // the window are the image's.
    std::vector<std::string> screen = kSixVertices;
    for (std::string& row : screen) row += "..#";
    screen.push_back("...........");
    screen.push_back("#.#.#.#.#.#");
    const std::string path = Write("first.gif", GifHeader(8, 6));
    world.window.pictures[path] = fake::PictureFromAscii(screen, kPalette);
    EXPECT_FALSE(Shape(path));
    EXPECT_EQ(f.PIC_XMAX, 7);
    EXPECT_EQ(f.PIC_YMAX, 5);
    EXPECT_EQ(world.window.widthPx, 8);
    EXPECT_EQ(world.window.heightPx, 24);
    EXPECT_EQ(world.window.region.size(), 6u);
    EXPECT_TRUE(world.dialogs.messages.empty());
}

TEST_F(MakeRgnTest, TopDownBitmapUsesTheHeightsAbsoluteValue) {
    const fake::Picture p = fake::PictureFromAscii(kSixVertices, kPalette);
    const std::string path = Write("down.bmp", BmpBytes(p, 8, -6));
    world.window.pictures[path] = p;
    EXPECT_FALSE(Shape(path));
    EXPECT_EQ(f.PIC_YMAX, 5);
    EXPECT_EQ(world.window.heightPx, 24);
    EXPECT_EQ(world.window.region.size(), 6u);
}

TEST_F(MakeRgnTest, ProbeWithoutASizeTakesTheLoadedPicturesSize) {
    const std::string path = Write("early.gif", GifHeader(0, 0, true));
    world.window.pictures[path] = fake::PictureFromAscii(kSixVertices, kPalette);
    EXPECT_FALSE(Shape(path));
    EXPECT_EQ(f.PIC_XMAX, 7);
    EXPECT_EQ(f.PIC_YMAX, 5);
    EXPECT_EQ(world.window.widthPx, 8);
    EXPECT_EQ(world.window.heightPx, 24);
    EXPECT_EQ(world.window.region.size(), 6u);

    // An empty loaded picture has no size to take.
    world.window.pictures[path] = fake::Picture{};
    EXPECT_TRUE(Shape(path));
    EXPECT_EQ(world.dialogs.messages.back().text,
              "ﾋﾟｸﾁｬﾌｧｲﾙ『" + path + "』は存在しない、または異常です");
}

TEST_F(MakeRgnTest, WindowIsPulledBackWhenItsCentreLeavesTheRightOrBottomEdge) {
    // 40 x 40 picture: the window is 40 x 58 pixels on a 1024 x 768 screen.
    std::vector<std::string> rows(40, std::string(40, '.'));
    for (int y = 10; y < 30; ++y)
        for (int x = 5; x < 30; ++x) rows[y][x] = '#';
    const std::string path = Picture("big.bmp", rows);
    struct Case {
        int left, top;
        int wantLeft, wantTop;
        bool movesX, movesY;
    } cases[] = {
        {1010, 100, 1024 - 20, 100, true, false},  // centre 6 px beyond the right edge
        {1004, 100, 1004, 100, false, false},      // centre on the right edge
        {100, 750, 100, 768 - 29, false, true},    // centre beyond the bottom edge
        {1010, 750, 1004, 739, true, true},
        {-30, -40, -30, -40, false, false},  // half off the left and top: stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        world.window.leftPx = c.left;
        world.window.topPx = c.top;
        f.OX = 777;
        f.OY = 888;
        EXPECT_FALSE(Shape(path));
        EXPECT_EQ(world.window.leftPx, c.wantLeft);
        EXPECT_EQ(world.window.topPx, c.wantTop);
        EXPECT_EQ(f.OX, c.movesX ? c.wantLeft * 15 : 777);
        EXPECT_EQ(f.OY, c.movesY ? c.wantTop * 15 : 888);
    }
}

TEST_F(MakeRgnTest, WithSeveralMonitorsTheWindowComesBackOntoTheMonitorOfItsCentre) {
    // The same 40 x 58 window; a 1280 x 1024 primary and a 1024 x 768 second monitor.
    std::vector<std::string> rows(40, std::string(40, '.'));
    for (int y = 10; y < 30; ++y)
        for (int x = 5; x < 30; ++x) rows[y][x] = '#';
    const std::string path = Picture("big.bmp", rows);
    using Monitors = std::initializer_list<std::array<int32_t, 4>>;
    const Monitors right = {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
    const Monitors below = {{0, 0, 1280, 1024}, {0, 1024, 1024, 768}};
    const Monitors gap = {{0, 0, 1280, 1024}, {1400, 0, 1024, 768}};
    struct Case {
        const char* what;
        const Monitors* layout;
        int left, top;
        int wantLeft, wantTop;
    } cases[] = {
        {"on the second, right", &right, 1500, 300, 1500, 300},
        {"centre just across the edge, right", &right, 1265, 300, 1265, 300},
        {"on the first, under the second's bottom", &right, 1000, 990, 1000, 990},
        {"beyond the second's right edge", &right, 2290, 300, 2304 - 20, 300},
        {"below the second", &right, 1500, 760, 1500, 768 - 29},
        {"on the second, below", &below, 500, 1500, 500, 1500},
        {"beyond the second's bottom edge", &below, 500, 1780, 500, 1792 - 29},
        {"right of the second, under the first", &below, 1200, 1040, 1200, 1024 - 29},
        {"in the gap, nearer to the first", &gap, 1290, 300, 1280 - 20, 300},
        {"in the gap, nearer to the second", &gap, 1370, 300, 1370, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.windows.setMonitors(*c.layout);
        world.window.leftPx = c.left;
        world.window.topPx = c.top;
        f.OX = 777;
        f.OY = 888;
        EXPECT_FALSE(Shape(path));
        EXPECT_EQ(world.window.leftPx, c.wantLeft);
        EXPECT_EQ(world.window.topPx, c.wantTop);
        EXPECT_EQ(f.OX, c.wantLeft != c.left ? c.wantLeft * 15 : 777);
        EXPECT_EQ(f.OY, c.wantTop != c.top ? c.wantTop * 15 : 888);
    }
}

TEST_F(MakeRgnTest, UnreadableOutlinesThatEndTheProcess) {
    const std::vector<std::string> offDiagonal = {"........",  //
                                                  "......#.",  //
                                                  "......#.",  //
                                                  "........"};
    struct Case {
        std::string name;
        std::vector<std::string> rows;
        std::string message;
        bool timersStopped;
    } cases[] = {
        {"lone.bmp",
         {".....", ".....", "..#..", ".....", "....."},
         "輪郭の取得ができませんでした2",
         false},
        {"off.bmp", offDiagonal, "輪郭の取得ができませんでした1", true},
        {"off.gif", offDiagonal, "輪郭の取得ができませんでした1", true},
        {"off.Gif", offDiagonal, "輪郭の取得ができませんでした1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.dialogs.messages.clear();
        world.sys.opened.clear();
        world.timer1.setEnabled(true);
        world.timer2.setEnabled(true);
        const std::string path = Picture(c.name, c.rows);
        EXPECT_TRUE(Shape(path));
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message + " | Zuna"});
        EXPECT_EQ(world.sys.opened, std::vector<std::string>{path});
        EXPECT_EQ(world.timer1.enabled(), !c.timersStopped);
        EXPECT_EQ(world.timer2.enabled(), !c.timersStopped);
        EXPECT_FALSE(world.window.visible);
        EXPECT_EQ(world.window.regionSets, 0);
        EXPECT_TRUE(world.sys.started.empty());  // no explanation
    }
    EXPECT_EQ(FileSetting(), "");
}

// The failures that the explanation takes over: the pointer picture then shows beside the
// line that belongs to the failure, and the process lives on.
TEST_F(MakeRgnTest, UnreadableOutlinesThatTheExplanationTakesOver) {
    ProvideExplanation();
    struct Case {
        std::string name;
        std::vector<std::string> rows;
        std::string message;
        int line;
    } cases[] = {
        {"corners.bmp", {"g..b", ".##.", ".##.", "k..#"}, "背景の色が不明です | Zuna", 2},
        {"off.GIF",
         {"........", "......#.", "......#.", "........"},
         "輪郭の取得ができませんでした1 | Zuna",
         14},
        {"small.bmp",
         {"......", ".###..", ".###..", ".###..", "......", "......"},
         "輪郭の取得失敗\r\n画像の位置を少し変えてみて下さい | Sorry",
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.dialogs.messages.clear();
        world.sys.opened.clear();
        world.editor.scrolls.clear();
        world.timer1.setEnabled(true);
        world.timer2.setEnabled(true);
        // The timers as the failure leaves them when the explanation begins.
        bool seen = false, timer1AtHandOver = false, timer2AtHandOver = false;
        bool visibleAtHandOver = true;
        world.sys.onSleep = [&](int) {
            if (seen) return;
            seen = true;
            timer1AtHandOver = world.timer1.enabled();
            timer2AtHandOver = world.timer2.enabled();
            visibleAtHandOver = world.window.visible;
        };
        const std::string path = Picture(c.name, c.rows);
        ASSERT_FALSE(Shape(path));
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(world.sys.opened, std::vector<std::string>{path});
        EXPECT_TRUE(seen);
        EXPECT_FALSE(visibleAtHandOver);
        const bool failure1 = c.line == 14, tooSmall = c.line == 8;
        EXPECT_EQ(timer1AtHandOver, !tooSmall);
        EXPECT_EQ(timer2AtHandOver, !failure1);
        // The explanation: its heading scrolled to, the pointer picture shaped and shown.
        EXPECT_EQ(world.editor.scrolls, (std::vector<std::pair<WinId, int>>{{0x501, 3}}));
        EXPECT_EQ(f.FILE_NAM, pointerPath);
        EXPECT_EQ(PointerLine(), c.line);
        EXPECT_TRUE(world.window.visible);
        EXPECT_EQ(world.window.region.size(), 6u);
        // Only the pointer picture, traced by the explanation's own shaping, is recorded.
        EXPECT_EQ(FileSetting(), pointerPath);
    }
}

TEST_F(MakeRgnTest, PointerPictureThatFailsItselfEndsTheProcessAfterItsMessage) {
    ProvideExplanation({"g..b", ".##.", ".##.", "k..#"});
    const std::string path =
        Picture("small.bmp", {"......", ".###..", ".###..", ".###..", "......", "......"});
    EXPECT_TRUE(Shape(path));
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "輪郭の取得失敗\r\n画像の位置を少し変えてみて下さい | Sorry",
                           "背景の色が不明です | Zuna"}));
    EXPECT_EQ(world.sys.opened, std::vector<std::string>{path});  // not the pointer
    EXPECT_EQ(world.sys.started.size(), 1u);                      // one explanation only
    EXPECT_FALSE(world.window.visible);
    EXPECT_EQ(FileSetting(), "");
}

TEST_F(MakeRgnTest, NothingIsWrittenWhileThePictureLoadsAndFileComesAfterIt) {
    std::vector<std::pair<std::sig_atomic_t, std::string>> seen;  // at each load: the mark, "file"
    world.window.onLoad = [&] { seen.emplace_back(f.loadingPicture, FileSetting()); };
    const std::string path = Picture("fig.bmp", kSixVertices);
    EXPECT_FALSE(Shape(path));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(std::sig_atomic_t{1}, std::string()));
    EXPECT_EQ(f.loadingPicture, 0);
    EXPECT_EQ(FileSetting(), path);
    // The explanation's own shaping inside a failure's: marked as well, and left marked for
    // the outer one until it returns.
    ProvideExplanation();
    seen.clear();
    EXPECT_FALSE(Shape(Picture("four.bmp", {"g..b", ".##.", ".##.", "k..#"})));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 1);
    EXPECT_EQ(seen[1].first, 1);
    EXPECT_EQ(f.loadingPicture, 0);
}

// A refused picture ends the process. During the day the home the mascot came to is written
// first, before the message, as the closing procedure would write it; at start-up, and for a
// scripted mascot, nothing is written.
TEST_F(MakeRgnTest, ARefusedPictureDuringTheDayWritesTheHomeFirst) {
    const std::vector<std::string> offDiagonal = {"........", "......#.", "......#.", "........"};
    struct Case {
        std::string name;
        std::vector<std::string> rows;  // empty: no such picture
    } cases[] = {{"missing.bmp", {}},
                 {"lone.bmp", {".....", ".....", "..#..", ".....", "....."}},
                 {"off.bmp", offDiagonal}};
    for (const auto& c : cases) {
        for (int when = 0; when < 3; ++when) {  // at start-up, during the day, scripted
            SCOPED_TRACE(c.name + " " + std::to_string(when));
            Write("zuna.ini", "[ズナ1]\nleft=1500\ntop=750\n");
            world.dialogs.messages.clear();
            f.started = when > 0;
            world.sys.args = when == 2 ? "x.bmp" : "";
            f.OX = 4500;
            f.OY = 3000;
            std::vector<std::string> atMessage;
            world.dialogs.onMessage = [&](const fake::Message&) {
                atMessage = {INI_Read_CAP(f, "left", 0), INI_Read_CAP(f, "top", 0)};
            };
            const std::string path = c.rows.empty() ? dir + "/" + c.name : Picture(c.name, c.rows);
            EXPECT_TRUE(Shape(path));
            ASSERT_EQ(world.dialogs.messages.size(), 1u);
            const std::vector<std::string> written = when == 1
                                                         ? std::vector<std::string>{"4500", "3000"}
                                                         : std::vector<std::string>{"1500", "750"};
            EXPECT_EQ(atMessage, written);
            world.sys.args.clear();
            EXPECT_EQ(
                (std::vector<std::string>{INI_Read_CAP(f, "left", 0), INI_Read_CAP(f, "top", 0)}),
                written);
        }
    }
    world.dialogs.onMessage = nullptr;
}

// The frames of an animated picture, 8 x 6 like kSixVertices: another figure, and one whose
// corners give no background.
const std::vector<std::string> kRaisedArm = {"........",  //
                                             "........",  //
                                             "####....",  //
                                             "######..",  //
                                             "######..",  //
                                             "........"};
const std::vector<std::string> kNoBackground = {"g......b",  //
                                                "........",  //
                                                "######..",  //
                                                "######..",  //
                                                "######..",  //
                                                "k......#"};

// With animate on, the first frame is shaped as any picture is; once its outline is the
// region, the later frames are handed over, each outlined by the same rules (one that cannot be
// outlined gives its time to the frame before), and the animation starts before the window
// shows. With animate off, or for a still picture, no frames are kept and nothing animates.
TEST_F(MakeRgnTest, TheLaterFramesAreHandedOverOnceTheFirstFrameIsTheRegion) {
    const std::vector<std::string> blackRectangle = {"kkkkkkkk",  //
                                                     "kkkkk##k",  //
                                                     "kkkkk##k",  //
                                                     "kkkkkkkk"};
    // "@" stands for the picture's path.
    struct Case {
        const char* what;
        bool animate;
        std::vector<std::string> first;
        bool animated;  // the picture has later frames
        std::vector<std::string> frameLog;
    } cases[] = {
        {"animated, animate on",
         true,
         kSixVertices,
         true,
         {"wanted 1", "later @", "animate @ 80 500 100 loop 2"}},
        {"animated, animate off", false, kSixVertices, true, {"wanted 0", "later none"}},
        {"still, animate on", true, kSixVertices, false, {"wanted 1", "later none"}},
        {"animated rectangle of a black picture, animate on",
         true,
         blackRectangle,
         true,
         {"wanted 1", "later @", "animate @ 80 500 100 loop 2"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.window.frameLog.clear();
        world.window.animations.clear();
        const int regionsBefore = world.window.regionSets;
        f.animate = c.animate;
        const std::string path = Picture("pic" + std::to_string(n++) + ".gif", c.first);
        if (c.animated) {
            std::vector<std::pair<std::vector<std::string>, int>> later = {
                {kRaisedArm, 200}, {kNoBackground, 300}, {kSixVertices, 0}};
            for (auto& frame : later) frame.first.resize(c.first.size());
            Frames(path, 80, later).loops = 2;
        }
        ASSERT_FALSE(Shape(path));
        std::vector<std::string> expected = c.frameLog;
        for (std::string& e : expected)
            for (std::size_t at; (at = e.find('@')) != std::string::npos;) e.replace(at, 1, path);
        EXPECT_EQ(world.window.frameLog, expected);
        EXPECT_TRUE(world.window.visible);
        EXPECT_TRUE(world.dialogs.messages.empty());
        if (!c.animated || !c.animate) {
            EXPECT_TRUE(world.window.animations.empty());
            EXPECT_EQ(world.window.animating, "");
            continue;
        }
        ASSERT_EQ(world.window.animations.size(), 1u);
        const auto& a = world.window.animations[0];
        // The first frame's outline was the region already; the window showed after.
        EXPECT_EQ(a.regionSets, regionsBefore + 1);
        EXPECT_FALSE(a.visible);
        EXPECT_EQ(world.window.regionSets, regionsBefore + 1);
        EXPECT_EQ(world.window.animating, path);
        // The two frames that show kept their own outlines.
        const fake::FakeFrames& later = world.window.frames[path];
        ASSERT_EQ(later.kept.size(), 2u);
        EXPECT_EQ(later.kept[0].first, 1);
        EXPECT_EQ(later.kept[1].first, 3);
        EXPECT_NE(later.kept[0].second, later.kept[1].second);
    }
}

// Only a first frame that shapes hands its frames over: after a failure nothing animates, and
// the explanation display's own pointer picture, a still picture as shipped, does not either.
TEST_F(MakeRgnTest, NoAnimationAfterAFirstFrameThatCannotBeShaped) {
    ProvideExplanation();
    f.animate = true;
    const std::vector<std::string> offDiagonal = {"........", "......#.", "......#.", "........"};
    struct Case {
        std::string name;
        std::vector<std::string> rows;
        bool ends;  // the process ends
    } cases[] = {
        {"corners.bmp", {"g..b", ".##.", ".##.", "k..#"}, false},
        {"off.GIF", offDiagonal, false},
        {"small.bmp", {"......", ".###..", ".###..", ".###..", "......", "......"}, false},
        {"lone.gif", {".....", ".....", "..#..", ".....", "....."}, true},
        {"off.gif", offDiagonal, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.window.frameLog.clear();
        const std::string path = Picture(c.name, c.rows);
        Frames(path, 100, {{c.rows, 100}, {c.rows, 100}});  // never to be decoded
        EXPECT_EQ(Shape(path), c.ends);
        // The failed picture's frames are never asked for; the pointer's shaping asks, and
        // finds none.
        const std::vector<std::string>& calls = world.window.frameLog;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "later " + path), 0);
        EXPECT_EQ(calls.back(), c.ends ? "wanted 1" : "later none");
        EXPECT_EQ(world.window.frames[path].decoded, 0);
    }
    EXPECT_TRUE(world.window.animations.empty());
    EXPECT_EQ(world.window.animating, "");
}

// A day with an animated picture: a switch to a still picture ends the animation, and the
// animated one, shown again, animates again from its own frames.
TEST_F(MakeRgnTest, AnAnimationEndsWithItsPictureAndComesBackWithIt) {
    f.animate = true;
    const std::string animated = Picture("wave.gif", kSixVertices);
    Frames(animated, 120, {{kRaisedArm, 120}});
    const std::string still = Picture("still.bmp", kRaisedArm);
    ASSERT_FALSE(Shape(animated));
    EXPECT_EQ(world.window.animating, animated);
    ASSERT_FALSE(Shape(still));
    EXPECT_EQ(world.window.animating, "");
    EXPECT_EQ(world.window.region.size(), 8u);
    ASSERT_FALSE(Shape(animated));
    EXPECT_EQ(world.window.animating, animated);
    ASSERT_EQ(world.window.animations.size(), 2u);
    EXPECT_EQ(world.window.animations[1].delaysMs, (std::vector<int>{120, 120}));
    EXPECT_EQ(world.window.animations[1].loopCount, -1);
    EXPECT_EQ(world.window.region.size(), 6u);  // the first frame's outline
    EXPECT_EQ(world.window.frames[animated].kept.size(), 1u);
}

TEST_F(MakeRgnTest, EveryFailureOfThePointerPictureEndsTheProcess) {
    f.cautionDepth = 1;
    const std::vector<std::vector<std::string>> failing = {
        {"g..b", ".##.", ".##.", "k..#"},
        {"........", "......#.", "......#.", "........"},
        {"......", ".###..", ".###..", ".###..", "......", "......"},
    };
    for (const auto& rows : failing) {
        world.dialogs.messages.clear();
        world.sys.opened.clear();
        EXPECT_TRUE(Shape(Picture("Pointer1.GIF", rows)));
        EXPECT_EQ(world.dialogs.messages.size(), 1u);
        EXPECT_TRUE(world.sys.opened.empty());
        EXPECT_TRUE(world.sys.started.empty());
    }
}

}  // namespace
}  // namespace zuna

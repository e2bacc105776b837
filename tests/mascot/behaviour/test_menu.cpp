/*
 * Drives the mascot's popup menu through faked windows, timers, dialogs and process starts, then
 * checks what each choice leaves behind. A test puts the form into a state, clicks an entry by its
 * caption, and compares form fields, check marks, timer interval, recorded calls and the settings
 * file on disk. The fixture is built afresh for each test, so nothing carries over except between
 * clicks within one test. Parameterised cases cover motion choices, timed appearance and the
 * argument text handed to a duplicate, which is also parsed back to prove both directions agree.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/fake/fakes.h"
#include "ini/IniFile.h"
#include "mascot/behaviour/menu.h"
#include "mascot/core/cmdline.h"
#include "state/form1.h"
#include "temp_dir.h"
#include "text/text.h"

namespace zuna {
namespace {

namespace fs = std::filesystem;

// A mascot whose executable lives in a folder of its own, so that its zuna.ini can be read back.
class MenuTest : public ::testing::Test {
protected:
    MenuTest() {
        w.sys.exe = dir + "/zuna";
        w.window.caption_ = "ズナ1";
        // 777 differs from the 100 and 2000 that the menu code sets, so an untouched interval can
        // be recognised. The counter is cleared afterwards so that it counts only the settings
        // made by the code under test.
        w.timer1.setInterval(777);
        w.timer1.intervalSets = 0;
    }
    std::string ini() const { return dir + "/zuna.ini"; }
    // Reads from the section named after the caption set in the constructor. A key that was not
    // written comes back as an empty string, which tests use to tell "not written" from "0".
    std::string key(const std::string& item) const { return IniFile::read(ini(), "ズナ1", item); }
    // The settings file as it stands on disk, for values whose blanks a read would trim.
    std::string iniText() const {
        // Binary mode keeps the line ends as written. A missing file yields an empty string rather
        // than an error.
        std::ifstream in(ini(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A caption that is not in the menu gives index 0, so a misspelt one here or in click() acts
    // on the first entry instead of failing.
    MenuItem& item(const std::string& cap) { return f.menu_popup[menu_inx(f, cap)]; }
    void click(const std::string& cap) { menu_popup_Click(f, menu_inx(f, cap)); }
    // Returns the whole list in menu order, so comparing it with one caption also proves that
    // every other entry is unchecked.
    std::vector<std::string> checkedItems() const {
        std::vector<std::string> out;
        for (const MenuItem& m : f.menu_popup)
            if (m.checked) out.push_back(m.caption);
        return out;
    }

    // Order matters: dir is taken from tmp, and f is built on the platform of w, so each must be
    // declared before its user. Destruction runs in reverse, so the form goes first and the folder
    // last.
    const test::TempDir tmp;
    const std::string dir = tmp.path();
    fake::FakeWorld w;
    Form1 f{w.platform()};
};

// The caption must match completely: "てんめ", a mere beginning of "てんめつ", gives 0 just as an unknown
// caption does. The separator caption "-" resolves to index 4.
TEST_F(MenuTest, MenuInxFindsTheFirstItemByWholeCaption) {
    EXPECT_EQ(menu_inx(f, "てんめつ"), 18);
    EXPECT_EQ(menu_inx(f, "こそこそ"), 14);
    EXPECT_EQ(menu_inx(f, "-"), 4);
    EXPECT_EQ(menu_inx(f, "説明"), 20);
    EXPECT_EQ(menu_inx(f, "てんめ"), 0);
    EXPECT_EQ(menu_inx(f, "ありません"), 0);
}

// Modes pair with captions as 1 こそこそ, 2 これこれ, 3 ぶるぶる, 4 くるくる and 5 てんめつ, with 0 for standing
// still. The interval is 100 while a motion runs and 2000 at rest.
struct MotionCase {
    const char* name;
    const char* checkedBefore;  // "" for none
    int16_t modeBefore;         // 0 with "てんめつ" checked: paused by the right-click
    const char* chosen;
    int16_t modeAfter;
    const char* checkedAfter;
    int interval;
};

class MotionItems : public MenuTest, public ::testing::WithParamInterface<MotionCase> {};

// Choosing the checked motion switches it off, and choosing another replaces it. After a pause the
// mode is 0 although てんめつ is still checked, so the check mark has to decide: a second choice must
// end at 0, not start blinking again.
TEST_P(MotionItems, ChoosingAMotionItem) {
    const MotionCase& c = GetParam();
    if (*c.checkedBefore) item(c.checkedBefore).checked = true;
    f.MOVE_MODE = c.modeBefore;
    click(c.chosen);
    EXPECT_EQ(f.MOVE_MODE, c.modeAfter);
    std::vector<std::string> expected;
    if (*c.checkedAfter) expected.push_back(c.checkedAfter);
    EXPECT_EQ(checkedItems(), expected);
    EXPECT_EQ(w.timer1.interval(), c.interval);
    // Compares the complete file, which shows that move is the only key written and that its
    // number carries a leading blank, as in "move= 3".
    EXPECT_EQ(iniText(), "[ズナ1]\nmove= " + std::to_string(c.modeAfter) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MotionItems,
    ::testing::Values(
        MotionCase{"BlinkOffWhileBlinking", "てんめつ", 5, "てんめつ", 0, "", 2000},
        MotionCase{"BlinkOffAfterRightClickPause", "てんめつ", 0, "てんめつ", 0, "", 2000},
        MotionCase{"ShakeAfterRightClickPause", "てんめつ", 0, "ぶるぶる", 3, "ぶるぶる", 100},
        MotionCase{"KoreKoreOverKuruKuru", "くるくる", 4, "これこれ", 2, "これこれ", 100},
        MotionCase{"KosoKosoFromStill", "", 0, "こそこそ", 1, "こそこそ", 100},
        MotionCase{"BlinkFromStill", "", 0, "てんめつ", 5, "てんめつ", 100},
        MotionCase{"KoreKoreOff", "これこれ", 2, "これこれ", 0, "", 2000}),
    [](const auto& i) { return std::string(i.param.name); });

// With a picture and mode on the command line, choices still take effect, here 2 to 0 and back to
// 2, but are not saved. Testing for the file itself catches a write to any section or key.
TEST_F(MenuTest, ScriptedMascotChangesMotionButWritesNoKey) {
    w.sys.args = "/pics/a.gif /M=2/X=320/Y=239/P1= 40/P2= 0/P3= 20";
    w.window.caption_ = "ズナ";
    item("これこれ").checked = true;
    f.MOVE_MODE = 2;
    click("これこれ");
    EXPECT_EQ(f.MOVE_MODE, 0);
    EXPECT_EQ(w.timer1.interval(), 2000);
    click("これこれ");
    EXPECT_EQ(f.MOVE_MODE, 2);
    click("絵の自動切替");
    EXPECT_FALSE(fs::exists(ini()));
}

struct AppearanceCase {
    const char* name;
    const char* before;  // checked before, "" for none
    const char* chosen;
    int16_t tmrMod;
    const char* set;
    const char* ssv;
};

class AppearanceItems : public MenuTest, public ::testing::WithParamInterface<AppearanceCase> {};

TEST_P(AppearanceItems, CheckingArmsTheModeAndMinimises) {
    const AppearanceCase& c = GetParam();
    if (*c.before) item(c.before).checked = true;
    // Starts from the opposite mode, 2 for an expected 1 and 1 for an expected 2, so the result
    // cannot be a leftover.
    f.TMR_MOD = 3 - c.tmrMod;
    click(c.chosen);
    EXPECT_TRUE(w.window.minimized);
    EXPECT_EQ(checkedItems(), std::vector<std::string>{c.chosen});
    EXPECT_EQ(f.TMR_MOD, c.tmrMod);
    EXPECT_TRUE(w.timer2.enabled());
    // Both keys are written on checking, the chosen one as 1 and its rival as 0, so the two modes
    // exclude each other on disk as well as in the menu.
    EXPECT_EQ(key("set"), c.set);
    EXPECT_EQ(key("ssv"), c.ssv);
    EXPECT_EQ(w.timer1.interval(), 2000);
}

INSTANTIATE_TEST_SUITE_P(Menu, AppearanceItems,
                         ::testing::Values(AppearanceCase{"SetTimeOverAway", "いない時に表示",
                                                          "設定時刻に表示", 1, "1", "0"},
                                           AppearanceCase{"AwayOverSetTime", "設定時刻に表示",
                                                          "いない時に表示", 2, "0", "1"},
                                           AppearanceCase{"SetTimeAlone", "", "設定時刻に表示", 1,
                                                          "1", "0"}),
                         [](const auto& i) { return std::string(i.param.name); });

// Unchecking clears the mode and writes only the key of that entry: ssv is still empty after the
// first click and becomes 0 after the second. Timer2 stays enabled throughout, and the window is
// not minimised as it is on checking.
TEST_F(MenuTest, UncheckingAnAppearanceItemLeavesTimer2Running) {
    item("設定時刻に表示").checked = true;
    f.TMR_MOD = 1;
    w.timer2.setEnabled(true);
    click("設定時刻に表示");
    EXPECT_EQ(f.TMR_MOD, 0);
    EXPECT_TRUE(checkedItems().empty());
    EXPECT_TRUE(w.timer2.enabled());
    EXPECT_FALSE(w.window.minimized);
    EXPECT_EQ(key("set"), "0");
    EXPECT_EQ(key("ssv"), "");

    item("いない時に表示").checked = true;
    f.TMR_MOD = 2;
    click("いない時に表示");
    EXPECT_EQ(f.TMR_MOD, 0);
    EXPECT_TRUE(w.timer2.enabled());
    EXPECT_EQ(key("ssv"), "0");
}

TEST_F(MenuTest, AutoChangeRefreshesTheFolderListAndKeepsTheCounter) {
    const std::string pics = dir + "/pics";
    fs::create_directory(pics);
    // Three files but two expected in the list: the text file is filtered out, and A.BMP shows
    // that the extension is matched regardless of case.
    for (const char* name : {"b.gif", "A.BMP", "notes.txt"})
        std::ofstream(pics + "/" + name) << "x";
    f.FOLDER = pics;
    f.motion.AUTO_CNT = 7;

    click("絵の自動切替");
    EXPECT_EQ(f.AUTO_CHANGER, -1);
    EXPECT_TRUE(item("絵の自動切替").checked);
    EXPECT_EQ(f.File1.path(), pics);
    ASSERT_EQ(f.File1.count(), 2);
    EXPECT_EQ(key("auto change"), "1");

    click("絵の自動切替");
    EXPECT_EQ(f.AUTO_CHANGER, 0);
    EXPECT_FALSE(item("絵の自動切替").checked);
    EXPECT_EQ(key("auto change"), "0");
    EXPECT_EQ(f.motion.AUTO_CNT, 7);
    // One interval setting for each of the two clicks, on as well as off.
    EXPECT_EQ(w.timer1.intervalSets, 2);
}

// These commands leave without touching timer1, unlike the other entries. The blink paused by the
// right-click must still be resumed first, since a duplicate takes its mode from the form.
TEST_F(MenuTest, QuitDuplicateAndAnotherLeaveTheIntervalAlone) {
    item("てんめつ").checked = true;  // paused by the right-click: mode 0
    f.FILE_NAM = "/pics/a.gif";

    click("追加");
    ASSERT_EQ(w.sys.started.size(), 1u);
    EXPECT_EQ(w.sys.started[0].program, dir + "/zuna");
    EXPECT_TRUE(w.sys.started[0].args.empty());

    click("複製");
    ASSERT_EQ(w.sys.started.size(), 2u);
    EXPECT_EQ(w.sys.started[1].program, dir + "/zuna");
    // The expected text is built after the click, when the mode is already back at 5. It travels
    // as a single argument, not split at its blanks.
    EXPECT_EQ(w.sys.started[1].args, std::vector<std::string>{HukuseiArguments(f)});

    int closings = 0;
    w.window.onClose = [&] { ++closings; };
    click("終了");
    EXPECT_EQ(closings, 1);
    EXPECT_TRUE(w.window.closed);

    EXPECT_EQ(w.timer1.intervalSets, 0);
    EXPECT_EQ(w.timer1.interval(), 777);
    EXPECT_EQ(f.MOVE_MODE, 5);  // blinking was restored before each command
}

// The interval follows the mode, so the blink has to be restored first: mode 5 gives 100, while
// computing it from the paused 0 would give 2000. The second half, with no blink to restore, does
// give 2000.
TEST_F(MenuTest, MinimiseSetsTheIntervalAfterRestoringBlink) {
    item("てんめつ").checked = true;
    f.MOVE_MODE = 0;
    click("最小化");
    EXPECT_TRUE(w.window.minimized);
    EXPECT_EQ(f.MOVE_MODE, 5);
    EXPECT_EQ(w.timer1.interval(), 100);

    item("てんめつ").checked = false;
    f.MOVE_MODE = 0;
    click("最小化");
    EXPECT_EQ(w.timer1.interval(), 2000);
}

// A separator is a valid index, so it runs no command but still sets the interval. Indexes below
// zero, one past the end and at the 16-bit maximum must return before doing even that, hence the
// counter reset in between.
TEST_F(MenuTest, SeparatorsAndBadIndexesDoNoHarm) {
    click("-");
    EXPECT_EQ(w.timer1.interval(), 2000);
    w.timer1.intervalSets = 0;
    for (int16_t bad : {int16_t{-1}, int16_t{kMenuCount}, int16_t{32767}}) menu_popup_Click(f, bad);
    EXPECT_EQ(w.timer1.intervalSets, 0);
    EXPECT_TRUE(w.sys.started.empty());
    EXPECT_TRUE(w.window.log.empty());
}

TEST_F(MenuTest, SettingsOpensTheDialogWithoutFocusingTheFolder) {
    click("設定");
    // The braces make a list of one false, so this demands exactly one showing, with the flag off.
    EXPECT_EQ(w.settingsDialog.shows, std::vector<bool>{false});
    EXPECT_EQ(w.timer1.interval(), 2000);
}

TEST_F(MenuTest, EditAndExplanationOpenTheirFiles) {
    f.FILE_NAM = "/pics/a.gif";
    // A working folder away from the executable proves that the explanation text is found beside
    // the program and not in the current folder.
    w.sys.cwd = "/somewhere/else";
    click("絵の編集");
    click("説明");
    EXPECT_EQ(w.sys.opened, (std::vector<std::string>{"/pics/a.gif", dir + "/zuna.txt"}));
    EXPECT_TRUE(w.sys.started.empty());
    EXPECT_EQ(w.timer1.intervalSets, 2);

    // A renamed copy's explanation text follows its whole name, as its settings file does.
    w.sys.exe = dir + "/zuna-1.0";
    click("説明");
    // The ending is appended, not substituted: treating ".0" as an extension would give
    // zuna-1.txt.
    EXPECT_EQ(w.sys.opened.back(), dir + "/zuna-1.0.txt");
}

// A relative name is joined to the given folder, or to the working folder when none is given,
// while a web address passes unchanged. "-rf" becomes an absolute path, so the opener cannot take
// it for an option. An empty name returns false and opens nothing, so it adds no entry to the
// list.
TEST_F(MenuTest, ShellOpenMakesRelativeNamesAbsoluteAndPassesAddresses) {
    w.sys.cwd = "/home/user";
    Shell_Open(f, 0, "pics/a.gif", "");
    Shell_Open(f, 0, "b.gif", "/data/");
    Shell_Open(f, 0, "https://example.org/zuna/", "");
    Shell_Open(f, 0, "-rf", "");
    EXPECT_FALSE(Shell_Open(f, 0, "", ""));
    EXPECT_EQ(w.sys.opened,
              (std::vector<std::string>{"/home/user/pics/a.gif", "/data/b.gif",
                                        "https://example.org/zuna/", "/home/user/-rf"}));
}

// A 24-bit BMP of the given size, so that the picture probe reads its size from disk.
void WriteBmp(const std::string& path, int32_t width, int32_t height) {
    // BMP rows are padded to a multiple of four bytes: width 8 needs 24 and stays 24, width 5
    // needs 15 and becomes 16. Width and height must be positive, as the unsigned casts would turn
    // a negative one into a huge size.
    const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + row * static_cast<uint32_t>(height);
    std::vector<unsigned char> b(size, 0xFF);
    // Stores the value lowest byte first, as the format requires, whatever the byte order of the
    // machine.
    auto put32 = [&](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    // Two 16-bit fields in one write: one plane at offset 26 and 24 bits per pixel at offset 28.
    put32(26, 1 | (24u << 16));
    // The buffer was filled with 0xFF for white pixels, so the rest of the header, bytes 30 to 53,
    // must be zeroed. Otherwise the compression field, among others, would hold nonsense.
    for (std::size_t at = 30; at < 54; at += 4) put32(at, 0);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), size);
}

TEST_F(MenuTest, ChangePictureShapesTheChosenOneAndKeepsTheOldOnCancel) {
    f.FILE_NAM = "/pics/old.gif";
    // No answer is queued yet, so the dialog counts as cancelled: it was asked once, and neither
    // the picture nor the window changed.
    click("絵を替える");
    EXPECT_EQ(f.FILE_NAM, "/pics/old.gif");
    EXPECT_TRUE(w.window.log.empty());
    EXPECT_EQ(w.dialogs.openFileRequests.size(), 1u);

    const std::string chosen = dir + "/new one.bmp";
    // The size on disk matches the 8 by 8 drawing given to the fake window below, because one is
    // read by the probe and the other when the picture is loaded.
    WriteBmp(chosen, 8, 8);
    // A rectangle entered by the diagonal through its top side: an outline the window can take.
    // clang-format off
    w.window.pictures[chosen] = fake::PictureFromAscii({
        "........",
        "........",
        ".######.",
        ".######.",
        ".######.",
        ".######.",
        "........",
        "........"}, {{'.', 0xFFFFFF}, {'#', 0x0000FF}});
    // clang-format on
    w.dialogs.openFileAnswers.push_back(chosen);
    f.CAP_H = 18;
    f.BDR_W = 4;
    // The fake reports an ending program by an exception. Catching it turns that into a failure
    // showing the first message, and the checks below still run.
    try {
        click("絵を替える");
    } catch (const fake::ProcessEnded&) {
        ADD_FAILURE() << "ended: "
                      << (w.dialogs.messages.empty() ? "" : w.dialogs.messages[0].text);
    }
    EXPECT_EQ(f.FILE_NAM, chosen);
    EXPECT_EQ(w.window.loadedPath, chosen);
    EXPECT_TRUE(w.window.visible);
    EXPECT_EQ(w.window.regionSets, 1);
    EXPECT_EQ(key("file"), chosen);
    // The last folder goes into the common "zuna" section with a trailing slash, while the picture
    // belongs to the section of this mascot.
    EXPECT_EQ(IniFile::read(ini(), "zuna", "open folder"), dir + "/");
    // The cancelled click set the interval too.
    EXPECT_EQ(w.timer1.intervalSets, 2);
}

struct DuplicateCase {
    const char* name;
    int16_t mode;
    int32_t OX, OY;
    int16_t p1, p2, p3;  // the mode's integer parameters in the order of /P1= /P2= /P3=
    float tenS;
    const char* expected;
};

class Duplicates : public MenuTest, public ::testing::WithParamInterface<DuplicateCase> {};

// Builds the argument text from the form, then takes it apart with the readers used at start-up.
TEST_P(Duplicates, ArgumentTextAndItsReadingBack) {
    const DuplicateCase& c = GetParam();
    f.FILE_NAM = "/pics/a.gif";
    f.MOVE_MODE = c.mode;
    f.OX = c.OX;
    f.OY = c.OY;
    // The caption height is part of the vertical position: 3000 / 15 + 20 + 19 = 239. Horizontally
    // only the 20 pixels are added: 4500 / 15 + 20 = 320.
    f.CAP_H = 19;
    switch (c.mode) {
        case 2:
            f.MOV_KORE_DX = c.p1;
            f.MOV_KORE_DY = c.p2;
            f.MOV_KORE_SP = c.p3;
            break;
        case 3:
            f.MOV_BURU_DXY = c.p1;
            break;
        case 4:
            f.MOV_KURU_R = c.p1;
            break;
        default:
            break;
    }
    f.MOV_TEN_S = c.tenS;
    const std::string a = HukuseiArguments(f);
    EXPECT_EQ(a, c.expected);

    // Without an end position, substr would return the whole text and the next comparison would
    // mislead. Trim then drops the blank between path and /M=.
    ASSERT_NE(PicturePathEnd(a), std::string::npos);
    EXPECT_EQ(Trim(a.substr(0, PicturePathEnd(a))), f.FILE_NAM);
    EXPECT_EQ(Val(Get_Arg_Value(a, "/M=")), c.mode);
    // Positions are written with about seven digits, as in 320.4667, so the reading back may
    // differ in the last bits and is compared with a tolerance.
    EXPECT_FLOAT_EQ(static_cast<float>(Val(Get_Arg_Value(a, "/X="))), c.OX / 15.0f + 20);
    EXPECT_FLOAT_EQ(static_cast<float>(Val(Get_Arg_Value(a, "/Y="))), c.OY / 15.0f + 39);
    if (c.mode == 5) {
        // Narrowing to float before comparing is needed: 0.3 read as a double is not equal to 0.3f
        // widened to one. The blink time itself must survive exactly.
        EXPECT_EQ(static_cast<float>(Val(Get_Arg_Value(a, "/P1="))), c.tenS);
    }
    if (c.mode >= 2 && c.mode <= 4) {
        EXPECT_EQ(Val(Get_Arg_Value(a, "/P1=")), c.p1);
    }
    if (c.mode == 2) {
        EXPECT_EQ(Val(Get_Arg_Value(a, "/P2=")), c.p2);
        EXPECT_EQ(Val(Get_Arg_Value(a, "/P3=")), c.p3);
    }
}

// Positive parameters carry a blank in the sign's place and negative ones do not, while X and Y
// have no blank. Fractions lose their leading zero, as in " .5". OffTheTopLeft gives -600 / 15 +
// 20 = -20 and -900 / 15 + 39 = -21. Modes 0 and 1 write no parameters.
INSTANTIATE_TEST_SUITE_P(
    Menu, Duplicates,
    ::testing::Values(
        DuplicateCase{"KoreKore", 2, 4500, 3000, 40, 0, 20, 0,
                      "/pics/a.gif /M=2/X=320/Y=239/P1= 40/P2= 0/P3= 20"},
        DuplicateCase{"KoreKoreNegative", 2, 4500, 3000, -40, -3, 5, 0,
                      "/pics/a.gif /M=2/X=320/Y=239/P1=-40/P2=-3/P3= 5"},
        DuplicateCase{"Still", 0, 4500, 3000, 0, 0, 0, 0, "/pics/a.gif /M=0/X=320/Y=239"},
        DuplicateCase{"KosoKoso", 1, 4500, 3000, 0, 0, 0, 0, "/pics/a.gif /M=1/X=320/Y=239"},
        DuplicateCase{"BuruBuru", 3, 4500, 3000, 5, 0, 0, 0, "/pics/a.gif /M=3/X=320/Y=239/P1= 5"},
        DuplicateCase{"KuruKuruNegative", 4, 4500, 3000, -30, 0, 0, 0,
                      "/pics/a.gif /M=4/X=320/Y=239/P1=-30"},
        DuplicateCase{"BlinkHalf", 5, 4500, 3000, 0, 0, 0, 0.5f,
                      "/pics/a.gif /M=5/X=320/Y=239/P1= .5"},
        DuplicateCase{"BlinkSinglePrecision", 5, 4500, 3000, 0, 0, 0, 0.3f,
                      "/pics/a.gif /M=5/X=320/Y=239/P1= .3"},
        DuplicateCase{"BlinkAboveOne", 5, 4500, 3000, 0, 0, 0, 1.5f,
                      "/pics/a.gif /M=5/X=320/Y=239/P1= 1.5"},
        DuplicateCase{"FractionalPosition", 0, 4507, 3007, 0, 0, 0, 0,
                      "/pics/a.gif /M=0/X=320.4667/Y=239.4667"},
        DuplicateCase{"OffTheTopLeft", 0, -600, -900, 0, 0, 0, 0, "/pics/a.gif /M=0/X=-20/Y=-21"},
        DuplicateCase{"WideScreen", 0, 60000, 33000, 0, 0, 0, 0, "/pics/a.gif /M=0/X=4020/Y=2239"}),
    [](const auto& i) { return std::string(i.param.name); });

// Quotes, separators, substitutions and blanks are plain characters of a file name here.
constexpr const char* kNastyName = "it's \"a\"; $(touch pwned) `id` & b.gif";

// Follows an awkward file name through duplicating, editing and the start-up of the copy. It must
// arrive unchanged, without quoting or splitting.
TEST_F(MenuTest, ShellCharactersStayOnePlainName) {
    const std::string folder = dir + "/my pics";
    fs::create_directory(folder);
    const std::string path = folder + "/" + kNastyName;
    std::ofstream(path) << "x";
    f.FILE_NAM = path;
    f.MOVE_MODE = 3;
    f.MOV_BURU_DXY = 7;
    f.OX = 4500;
    f.OY = 3000;
    f.CAP_H = 18;

    click("複製");
    click("絵の編集");
    ASSERT_EQ(w.sys.started.size(), 1u);
    ASSERT_EQ(w.sys.started[0].args.size(), 1u);
    const std::string a = w.sys.started[0].args[0];
    EXPECT_EQ(a, path + " /M=3/X=320/Y=238/P1= 7");
    EXPECT_EQ(w.sys.opened, std::vector<std::string>{path});

    // The copy's own start-up reads the same picture, motion and a home 20 pixels off.
    fake::FakeWorld copyWorld;
    // The copy gets its own world, declared before the form that uses it, and only the argument
    // text passes between the two mascots.
    copyWorld.sys.args = a;
    Form1 copy(copyWorld.platform());
    // Must be set before the command line is read, since the caption height is taken off again:
    // (238 - 18) * 15 = 3300, which is 3000 plus 20 pixels of 15 units.
    copy.CAP_H = 18;
    CommandLineMode(copy);
    EXPECT_TRUE(copyWorld.dialogs.messages.empty());
    EXPECT_EQ(copy.FILE_NAM, path);
    EXPECT_EQ(copy.MOVE_MODE, 3);
    EXPECT_EQ(copy.MOV_BURU_DXY, 7);
    EXPECT_EQ(copy.OX, 4500 + 20 * 15);
    EXPECT_EQ(copy.OY, 3000 + 20 * 15);
    // A shell expanding the name would have run the touch inside it. Its file would appear in the
    // current folder, so both the executable's folder and the test's own working folder are
    // checked.
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

}  // namespace
}  // namespace zuna

// The usage examples, the link and the version picture over the fake world and the dialog
// logic's fake controls.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dialog/logic/fake_form2_view.h"
#include "dialog/logic/form2_build_info.h"
#include "dialog/logic/form2_examples.h"
#include "dialog/logic/form2_logic.h"
#include "gifwriter/gif_writer.h"
#include "host/fake/fakes.h"
#include "ini/IniFile.h"
#include "state/form1.h"
#include "temp_dir.h"

namespace zuna {
namespace {

using test::FakeForm2View;
using test::TempDir;

// The fixture registers kEditor as another program's window and kArea as the text area belonging
// to it.
constexpr WinId kEditor = 0x400007;
constexpr WinId kArea = 0x40000c;

// ■用法 on line 3.
const char kExplanation[] = "ズナの説明\n\n■ＢＭＰの作り方\n■用法\nzuna PicFileName /M=2\n";

// A small figure on white that crosses the diagonal: the pointer and the fly alike.
const std::vector<std::string> kFigure = {
    "..........",  //
    ".####.....",  //
    ".######...",  //
    "..######..",  //
    "...#####..",  //
    "....###...",  //
    "..........",  //
};

// Keeps a reference to the fake system so that a colour change can be set against the pages opened
// by then; the system must outlive the view.
class FakeExtrasView final : public Form2ExtrasView {
public:
    explicit FakeExtrasView(const fake::FakeSystem& sys) : sys_(sys) {}
    std::string linkAddress() const override { return address; }
    void setLinkColour(uint32_t rgb) override {
        colour = rgb;
        openedAtRepaint = static_cast<int>(sys_.opened.size());
    }
    void setPictureToolTip(const std::string& t) override {
        tip = t;
        ++tips;
    }
    WinId handle() const override { return 0x200002; }

    std::string address = "https://zuna.example/";
    uint32_t colour = RGB(0, 0, 255);
    int openedAtRepaint = -1;  // the pages opened when the link turned its colour
    std::string tip;
    int tips = 0;

private:
    const fake::FakeSystem& sys_;
};

// A settings-mode mascot ズナ1 with its shipped files, and its dialog loaded.
class ExamplesTest : public ::testing::Test {
protected:
    // Sets the mascot's state but leaves Form_Load to the test, which may change f first, as
    // FlyTest does with the motion.
    ExamplesTest() {
        world.sys.exe = dir.path() + "/zuna";
        world.window.caption_ = "ズナ1";
        std::ofstream(dir.path() + "/zuna.txt") << kExplanation;
        picture("Pointer3.gif");
        picture("Rupi.gif");
        world.windows.others.push_back({kEditor, "zuna.txt - メモ帳", "zuna-memo"});
        world.editor.areas[kEditor] = kArea;
        f.CAP_H = 18;
        f.BDR_W = 4;
        f.FILE_NAM = dir.path() + "/Tamo.gif";
        f.TMR_MIN = 5;
        f.TMR2_M = 5;
        f.FOLDER = dir.folder("pics", {"a.gif"});
        f.AUTO_MIN = 10;
        f.MOVE_MODE = 1;
        // Twips, 15 to a pixel: the home is at (200, 100) on the screen.
        f.OX = 3000;
        f.OY = 1500;
        f.MOV_KORE_DX = 30;
        f.MOV_KORE_DY = 10;
        f.MOV_KORE_SP = 5;
        // Differs from the 5 that the first example sets, so that a test can tell the example's
        // shake from the loaded one.
        f.MOV_BURU_DXY = 20;
        f.MOV_KURU_R = 10;
        f.MOV_TEN_S = 0.5f;
        view.logic = &logic;
    }

    // Puts the same figure in two places: in the fake window's table under its path, and in the
    // folder as a real GIF file.
    void picture(const std::string& name) {
        const fake::Picture pic =
            fake::PictureFromAscii(kFigure, {{'.', 0x00FFFFFF}, {'#', 0x000000FF}});
        const std::string path = dir.path() + "/" + name;
        world.window.pictures[path] = pic;
        gif::Image image;
        image.screenWidth = pic.width;
        image.screenHeight = pic.height;
        // The same white and red as above, written 0xRRGGBB here and 0x00BBGGRR there.
        image.palette = {0xFFFFFF, 0xFF0000};
        gif::Frame frame;
        frame.width = pic.width;
        frame.height = pic.height;
        for (uint32_t c : pic.bits) frame.indices.push_back(c == 0x00FFFFFF ? 0 : 1);
        image.frames.push_back(frame);
        // A failure here is a fatal one during construction, after which GoogleTest does not run
        // the test body.
        ASSERT_TRUE(gif::WriteFile(path, image));
    }
    std::string key(const std::string& k) {
        // Reads the file itself, so it shows what was stored and not what f holds; the section
        // name equals the window's caption.
        return IniFile::read(dir.path() + "/zuna.ini", "ズナ1", k);
    }
    MenuItem& item(const char* cap) { return f.menu_popup[menu_inx(f, cap)]; }

    // The order of declaration matters: f is built from world, and logic from f and view, so they
    // must exist first and are destroyed after it.
    TempDir dir;
    fake::FakeWorld world;
    Form1 f{world.platform()};
    FakeForm2View view;
    Form2Logic logic{f, view};
};

TEST_F(ExamplesTest, KoreKoreShowsTheUsageWithAGentlyShakingPointerAndCancels) {
    logic.Form_Load();
    // Typing runs the box's Change handler at once, which takes MOV_KURU_R from the fixture's 10
    // to 50. The 10 expected at the end therefore shows that the dialog's edits were undone.
    view.type(TextBox::Text3_4, "50");
    ASSERT_EQ(f.MOV_KURU_R, 50);

    Cmd_EX_Click(f, logic, 0);

    ASSERT_EQ(world.sys.started.size(), 1u);
    EXPECT_EQ(world.sys.started[0].program, dir.path() + "/zuna-memo");
    EXPECT_EQ(world.sys.started[0].args, std::vector<std::string>{dir.path() + "/zuna.txt"});
    // Counted from 0: the title, a blank line, the first heading, then ■用法.
    EXPECT_EQ(world.editor.scrolled(), 3);
    EXPECT_EQ(f.FILE_NAM, dir.path() + "/Pointer3.gif");
    EXPECT_EQ(world.window.loadedPath, dir.path() + "/Pointer3.gif");
    EXPECT_EQ(f.MOVE_MODE, 3);
    // Beside visible line 8 of the area at (300, 200), lines 16 pixels apart.
    EXPECT_EQ(f.OY, (8 * 16 - f.PIC_YMAX - 18 + 200) * 15);

    // Cancel: the shake is the example's 5, everything else what the dialog loaded.
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(f.MOV_BURU_DXY, 5);
    EXPECT_EQ(f.MOV_KORE_DX, 30);
    EXPECT_EQ(f.MOV_KORE_DY, 10);
    EXPECT_EQ(f.MOV_KORE_SP, 5);
    EXPECT_EQ(f.MOV_KURU_R, 10);
    EXPECT_FLOAT_EQ(f.MOV_TEN_S, 0.5f);
    // The example's shake holds in memory but is not stored: burudxy reads empty, while sleft from
    // the same section shows that settings did reach the file.
    EXPECT_EQ(key("burudxy"), "");
    EXPECT_EQ(key("sleft"), "0");
}

TEST_F(ExamplesTest, KoreKoreWithoutTheEditorEndsBeforeCancel) {
    world.windows.others.clear();
    logic.Form_Load();
    // The fake throws where the program would end, so the checks below see the state at that
    // moment: the dialog still open and the shake still the fixture's 20.
    EXPECT_THROW(Cmd_EX_Click(f, logic, 0), fake::ProcessEnded);
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(f.MOV_BURU_DXY, 20);
}

struct FlyCase {
    int16_t mode;  // the mascot's motion before the example
    int interval;  // Timer1's interval then, which the example keeps
};

class FlyTest : public ExamplesTest, public ::testing::WithParamInterface<FlyCase> {};

TEST_P(FlyTest, FourFliesSneakAndTheMascotStopsAppearing) {
    f.MOVE_MODE = GetParam().mode;
    world.timer1.setInterval(GetParam().interval);
    // Shown at a set time, switching pictures, a motion chosen from the menu.
    f.TMR_MOD = 1;
    f.AUTO_CHANGER = -1;
    world.timer2.setEnabled(true);
    item("設定時刻に表示").checked = true;
    item("絵の自動切替").checked = true;
    // Mode 0 is standing still and has no motion item to tick.
    if (f.MOVE_MODE > 0) item(MotionCaption(f.MOVE_MODE)).checked = true;
    logic.Form_Load();
    view.type(TextBox::Text3_3, "30");
    std::vector<size_t> startedAtSleep;
    // Notes how many copies had been started at each pause. The {1, 2} expected below means a
    // pause after the first and after the second copy, and none after the third.
    world.sys.onSleep = [&](int) { startedAtSleep.push_back(world.sys.started.size()); };
    // Taken after the setup, so that its own setInterval stays out of the comparison; an equal
    // count later rules out even a call that sets the same interval again.
    const int intervalSets = world.timer1.intervalSets;

    Cmd_EX_Click(f, logic, 1);

    EXPECT_FALSE(world.timer2.enabled());
    EXPECT_EQ(f.TMR_MOD, 0);
    EXPECT_EQ(f.AUTO_CHANGER, 0);
    EXPECT_FALSE(item("設定時刻に表示").checked);
    EXPECT_FALSE(item("いない時に表示").checked);
    EXPECT_FALSE(item("絵の自動切替").checked);
    EXPECT_EQ(f.MOVE_MODE, 1);
    EXPECT_TRUE(item("こそこそ").checked);
    EXPECT_TRUE(item("こそこそ").enabled);
    for (const char* cap : {"これこれ", "ぶるぶる", "くるくる", "てんめつ"}) {
        EXPECT_FALSE(item(cap).checked) << cap;
        EXPECT_FALSE(item(cap).enabled) << cap;
    }

    const std::string fly = dir.path() + "/Rupi.gif";
    EXPECT_EQ(f.FILE_NAM, fly);
    EXPECT_EQ(world.window.loadedPath, fly);
    EXPECT_EQ(key("file"), fly);
    // Three copies 20 pixels right of and below the home, sneaking, a pause between them.
    ASSERT_EQ(world.sys.started.size(), 3u);
    for (const fake::StartedProcess& p : world.sys.started) {
        EXPECT_EQ(p.program, world.sys.exe);
        // Path and switches travel as one argument. From the home at (200, 100), X is 200 + 20 =
        // 220 and Y is 100 + 20 + 18 = 138, the 18 being the caption height CAP_H.
        EXPECT_EQ(p.args, std::vector<std::string>{fly + " /M=1/X=220/Y=138"});
    }
    EXPECT_EQ(world.sys.sleeps, (std::vector<int>{100, 100}));
    EXPECT_EQ(startedAtSleep, (std::vector<size_t>{1, 2}));

    EXPECT_EQ(world.timer1.intervalSets, intervalSets);
    EXPECT_EQ(world.timer1.interval(), GetParam().interval);
    EXPECT_TRUE(view.closed);
    // The fixture's 20, neither the 30 typed into the dialog nor the 5 that the other example
    // leaves behind.
    EXPECT_EQ(f.MOV_BURU_DXY, 20);
}

INSTANTIATE_TEST_SUITE_P(Modes, FlyTest,
                         ::testing::Values(FlyCase{4, 100},
                                           // Still: the first fly keeps moving every 2 s.
                                           FlyCase{0, 2000}));

TEST_F(ExamplesTest, OtherIndexDoesNothing) {
    logic.Form_Load();
    Cmd_EX_Click(f, logic, 2);
    // An index without an example must not cancel the dialog either.
    EXPECT_FALSE(view.closed);
    EXPECT_TRUE(world.sys.started.empty());
}

TEST_F(ExamplesTest, LinkTurnsRedBeforeItsPageOpens) {
    FakeExtrasView extras(world.sys);
    Lab_URL_Click(f, extras);
    EXPECT_EQ(extras.colour, RGB(255, 0, 0));
    // 0 means coloured before the page opened; 1 would mean after it, and -1 that the colour was
    // not set at all.
    EXPECT_EQ(extras.openedAtRepaint, 0);
    EXPECT_EQ(world.sys.opened, std::vector<std::string>{"https://zuna.example/"});
}

TEST_F(ExamplesTest, LinkDefaultsToTheReadmeBesideTheExecutable) {
    // The address is fixed at build time, so a build that has one ends here and the README
    // fallback below is checked in a build without one.
    if (kZunaHomeUrl[0] != '\0') {
        EXPECT_EQ(HomeUrl(f), kZunaHomeUrl);
        return;
    }
    // A folder with a blank and Japanese letters survives a strict address parser.
    world.sys.exe = dir.path() + "/ズナ 1/zuna";
    const std::string url = HomeUrl(f);
    // The UTF-8 bytes of the two letters and the blank are escaped, the slashes are not.
    // dir.path() is expected as it stands, so the temporary folder's own path must need no
    // escaping.
    EXPECT_EQ(url, "file://" + dir.path() + "/%E3%82%BA%E3%83%8A%201/README.txt");
    EXPECT_EQ(HomeUrlTip(), "zuna の説明 (README)");

    FakeExtrasView extras(world.sys);
    extras.address = url;
    Lab_URL_Click(f, extras);
    EXPECT_EQ(world.sys.opened, std::vector<std::string>{url});
}

TEST(ReadableAddressTest, AFileAddressReadsAsItsPathAnyOtherAsItStands) {
    // Hex digits count in either case, and a decoded character is not read again: %25c gives %c.
    // An escape needs two hex digits, so %4 at the end and %zz stay.
    const struct {
        const char* address;
        const char* readable;
    } cases[] = {
        {"file:///opt/%E3%82%BA%E3%83%8A%201/README.txt", "/opt/ズナ 1/README.txt"},
        {"file:///a%2fb%25c", "/a/b%c"},
        // Not an escape: kept as it stands.
        {"file:///100%/x%4", "/100%/x%4"},
        {"file:///x%zz%", "/x%zz%"},
        {"https://zuna.example/a%20b", "https://zuna.example/a%20b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadableAddress(c.address), c.readable) << c.address;
}

TEST_F(ExamplesTest, PictureNamesTheVersionAtEveryMoveAndOpensTheSettingsFile) {
    FakeExtrasView extras(world.sys);
    Img_HAN_MouseMove(f, extras);
    EXPECT_EQ(extras.tip, "zuna Ver." + VersionText());
    EXPECT_EQ(VersionText(), std::to_string(kZunaVersionMajor) + "." +
                                 std::to_string(kZunaVersionMinor) + "." +
                                 std::to_string(kZunaVersionRevision));
    // The name in the tip follows the executable's file name and is worked out afresh at the next
    // move.
    world.sys.exe = dir.path() + "/ズナ";
    Img_HAN_MouseMove(f, extras);
    EXPECT_EQ(extras.tip, "ズナ Ver." + VersionText());
    EXPECT_EQ(extras.tips, 2);

    // The settings file wherever it lives, handed over as one argument.
    world.sys.exe = dir.path() + "/zuna";
    // A folder other than the executable's shows that the two paths are found separately: the
    // program beside the executable, the file in the settings folder.
    world.sys.settingsDir = "/home/user/.config/zuna";
    Img_HAN_Click(f);
    ASSERT_EQ(world.sys.started.size(), 1u);
    EXPECT_EQ(world.sys.started[0].program, dir.path() + "/zuna-memo");
    EXPECT_EQ(world.sys.started[0].args,
              std::vector<std::string>{"/home/user/.config/zuna/zuna.ini"});
}

}  // namespace
}  // namespace zuna

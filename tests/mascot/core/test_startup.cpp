/*
 * Runs a mascot's start-up and closing against a fake platform and checks the state they leave
 * behind. A test may first write a settings file, list other windows or queue a dialog answer;
 * load() then builds the Form1 and calls Form_Load, and closing the fake window leads to
 * Form_QueryUnload. Results are read from the form's fields, the fake window and timers, and the
 * settings file. Three parameterised suites cover the settings, the numbering of mascots and the
 * limits for saving the position, while single tests deal with defaults, pictures and the place of
 * the settings file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "host/fake/fakes.h"
#include "ini/IniFile.h"
#include "mascot/core/startup.h"
#include "state/form1.h"
#include "testutil.h"

namespace zuna {
namespace {

using fake::ProcessEnded;

// A figure that crosses the diagonal and traces to an octagon.
const std::vector<std::string> kFigure = {
    "............", "............", "....####....", "...######...", "..########..", "..########..",
    "..########..", "...######...", "....####....", "............", "............", "............",
};

// Looks the entry up by caption through menu_inx, so tests don't depend on the order of the menu.
// The reference points into the form's own list and must not outlive it.
const MenuItem& Item(const Form1& f, const char* caption) {
    return f.menu_popup[menu_inx(f, caption)];
}
// In the order of the MOVE_MODE numbers, counted from 1: the tests see mode 1 check the first
// entry and mode 4 the fourth.
const char* const kMotionItems[] = {"こそこそ", "これこれ", "ぶるぶる", "くるくる", "てんめつ"};

class StartupTest : public ::testing::Test {
protected:
    // Leaves a picture beside the executable, which start-up takes when the settings name none.
    // Without it Form_Load would ask for a file.
    void SetUp() override {
        world.sys.exe = dir.file("zuna");
        addPicture(dir.file("Tamo.gif"));
    }
    void addPicture(const std::string& path) {
        // The file on disk holds just a 12 by 12 GIF header; the pixels come from the fake window,
        // stored under the same path. Both are needed, and their sizes must agree with the 12 rows
        // of 12 characters in kFigure.
        test::WriteFile(path, test::GifHeader(12, 12));
        world.window.pictures[path] =
            fake::PictureFromAscii(kFigure, {{'.', 0x00FF8040}, {'#', 0x000000FF}});
    }
    std::string ini() const { return dir.file("zuna.ini"); }
    // Kept out of SetUp so that a test can write settings or add windows first; what is written
    // later isn't seen by start-up.
    void load() {
        form.reset(new Form1(world.platform()));
        // Connected before Form_Load so that a close at any later moment reaches the unload code.
        // The lambda reads form when it runs and therefore needs the fixture alive.
        world.window.onClose = [this] { Form_QueryUnload(*form); };
        Form_Load(*form);
    }

    test::TempDir dir;
    fake::FakeWorld world;
    // Last of the members, so it is destroyed first, while the fake world is still there.
    std::unique_ptr<Form1> form;
};

TEST_F(StartupTest, EmptySettingsGiveEveryDefault) {
    load();
    const Form1& f = *form;
    EXPECT_EQ(world.window.caption(), "ズナ1");
    EXPECT_EQ(f.TMR_MOD, 0);
    EXPECT_FALSE(world.timer2.enabled());
    EXPECT_EQ(f.TMR_H, 0);
    EXPECT_EQ(f.TMR_M, 0);
    EXPECT_EQ(f.TMR_MIN, 1);
    EXPECT_EQ(f.TMR2_M, 5);
    EXPECT_EQ(f.AUTO_CHANGER, 0);
    // With no folder set, the automatic change of pictures falls back to the folder of the
    // executable.
    EXPECT_EQ(f.FOLDER, dir.path());
    EXPECT_EQ(f.AUTO_MIN, 10);
    EXPECT_EQ(f.MOVE_MODE, 1);
    EXPECT_TRUE(Item(f, "こそこそ").checked);
    EXPECT_EQ(world.timer1.interval(), 100);
    EXPECT_EQ(f.MOV_KORE_DX, 30);
    EXPECT_EQ(f.MOV_KORE_DY, 0);
    EXPECT_EQ(f.MOV_KORE_SP, 5);
    EXPECT_EQ(f.MOV_BURU_DXY, 5);
    EXPECT_EQ(f.MOV_KURU_R, 10);
    EXPECT_FLOAT_EQ(f.MOV_TEN_S, 0.5f);
    EXPECT_EQ(world.window.leftPx, 0);
    EXPECT_EQ(world.window.topPx, 0);
    EXPECT_EQ(f.FILE_NAM, dir.file("Tamo.gif"));
    EXPECT_TRUE(world.window.topmost);
    EXPECT_TRUE(world.window.visible);
    EXPECT_FALSE(world.window.minimized);
    // The seed comes from the fake's tick count, which makes it predictable here.
    EXPECT_EQ(world.random.seed, world.sys.ticks);
    EXPECT_EQ(f.menu_popup.size(), 21u);
    // Goes through the whole menu, so a check mark set by mistake on an unrelated entry is caught
    // as well.
    for (const MenuItem& m : f.menu_popup)
        if (m.caption != "こそこそ") {
            EXPECT_FALSE(m.checked) << m.caption;
        }
}

// One row of settings: the lines of the section [ズナ1] and what start-up makes of them. Each
// row starts in a folder, a world and a mascot of its own.
struct SettingsCase {
    // Goes below the section header as it stands, so each line brings its own line end.
    const char* lines;
    // Receives the temporary folder as a third argument because its path isn't known when the
    // table is built.
    std::function<void(const Form1&, const fake::FakeWorld&, const std::string& folder)> check;
};
// GoogleTest finds this overload by the argument's type and prints the settings lines in failure
// messages, in place of the raw bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.lines;
}

class Settings : public StartupTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(Settings, AndTheirReplacements) {
    // The section is [ズナ1] because no other mascot runs in this world, so start-up takes number 1
    // before it reads its settings.
    test::WriteFile(ini(), std::string("[ズナ1]\n") + GetParam().lines);
    load();
    GetParam().check(*form, world, dir.path());
}

using W = fake::FakeWorld;
using D = std::string;
INSTANTIATE_TEST_SUITE_P(Startup, Settings,
                         ::testing::Values(
                             SettingsCase{"set=1\nssv=1\n",
                                          [](const Form1& f, const W& w, const D&) {
                                              // When both are set, ssv wins over set: the mode is
                                              // 2 and the entry for the set time stays unchecked.
                                              EXPECT_EQ(f.TMR_MOD, 2);
                                              EXPECT_FALSE(Item(f, "設定時刻に表示").checked);
                                              EXPECT_TRUE(Item(f, "いない時に表示").checked);
                                              EXPECT_TRUE(w.timer2.enabled());
                                              EXPECT_TRUE(w.window.minimized);
                                          }},
                             SettingsCase{"set=1\n",
                                          [](const Form1& f, const W& w, const D&) {
                                              EXPECT_EQ(f.TMR_MOD, 1);
                                              EXPECT_TRUE(Item(f, "設定時刻に表示").checked);
                                              EXPECT_TRUE(w.window.minimized);
                                          }},
                             SettingsCase{"move= 0\n",
                                          [](const Form1& f, const W& w, const D&) {
                                              // The blank before the 0 doesn't matter. Zero is a
                                              // real choice here and not a missing value, which
                                              // would give mode 1.
                                              EXPECT_EQ(f.MOVE_MODE, 0);
                                              EXPECT_EQ(w.timer1.interval(), 2000);
                                              for (const char* cap : kMotionItems)
                                                  EXPECT_FALSE(Item(f, cap).checked) << cap;
                                          }},
                             SettingsCase{"move=7\n", [](const Form1& f, const W&,
                                                         const D&) { EXPECT_EQ(f.MOVE_MODE, 1); }},
                             SettingsCase{"move=-1\n", [](const Form1& f, const W&,
                                                          const D&) { EXPECT_EQ(f.MOVE_MODE, 1); }},
                             SettingsCase{"move=\n", [](const Form1& f, const W&,
                                                        const D&) { EXPECT_EQ(f.MOVE_MODE, 1); }},
                             SettingsCase{"MOVE=4\n",
                                          [](const Form1& f, const W&, const D&) {
                                              // Keys are found whatever their case, as in "MOVE"
                                              // for "move".
                                              EXPECT_EQ(f.MOVE_MODE, 4);
                                              for (const char* cap : kMotionItems)
                                                  EXPECT_EQ(Item(f, cap).checked,
                                                            std::string(cap) == "くるくる")
                                                      << cap;
                                          }},
                             SettingsCase{"set min=0.25\n",
                                          [](const Form1& f, const W&, const D&) {
                                              // The field doesn't hold the setting's own number:
                                              // 0.25 becomes 2, while a plain 0 in the next row
                                              // ends at 1 like a missing key.
                                              EXPECT_EQ(f.TMR_MIN, 2);
                                          }},
                             SettingsCase{"set min=0\n", [](const Form1& f, const W&,
                                                            const D&) { EXPECT_EQ(f.TMR_MIN, 1); }},
                             SettingsCase{"tens=0.1\n",
                                          [](const Form1& f, const W&, const D&) {
                                              // Too small a value is replaced by the default 0.5
                                              // and not raised to the lowest one allowed; 0.2 in
                                              // the next row is kept.
                                              EXPECT_FLOAT_EQ(f.MOV_TEN_S, 0.5f);
                                          }},
                             SettingsCase{"tens=0.2\n",
                                          [](const Form1& f, const W&, const D&) {
                                              EXPECT_FLOAT_EQ(f.MOV_TEN_S, 0.2f);
                                          }},
                             SettingsCase{"kurur=-4\nkoresp=0\n",
                                          [](const Form1& f, const W&, const D&) {
                                              // A negative radius is legal and keeps its sign,
                                              // whereas a zero koresp counts as unset and becomes
                                              // 5.
                                              EXPECT_EQ(f.MOV_KURU_R, -4);
                                              EXPECT_EQ(f.MOV_KORE_SP, 5);
                                          }},
                             SettingsCase{"koredx=0\nkoredy=12\n",
                                          [](const Form1& f, const W&, const D&) {
                                              // An explicit 0 must hold against the default of 30,
                                              // so for this key zero and missing differ.
                                              EXPECT_EQ(f.MOV_KORE_DX, 0);
                                              EXPECT_EQ(f.MOV_KORE_DY, 12);
                                          }},
                             SettingsCase{"burudxy=-3\nssv M=0\nauto change min=0\n",
                                          [](const Form1& f, const W&, const D&) {
                                              // Two rules side by side: -3 is taken as it is,
                                              // while the zeros of the other two keys turn into
                                              // their defaults 5 and 10.
                                              EXPECT_EQ(f.MOV_BURU_DXY, -3);
                                              EXPECT_EQ(f.TMR2_M, 5);
                                              EXPECT_EQ(f.AUTO_MIN, 10);
                                          }},
                             SettingsCase{"auto change=1\nauto change folder=relative/dir\n",
                                          [](const Form1& f, const W&, const D& folder) {
                                              // A setting of 1 is stored as -1, so code that
                                              // compares this field with 1 would miss it.
                                              EXPECT_EQ(f.AUTO_CHANGER, -1);
                                              EXPECT_TRUE(Item(f, "絵の自動切替").checked);
                                              // A relative path isn't resolved against anything;
                                              // the executable's folder takes its place.
                                              EXPECT_EQ(f.FOLDER, folder);
                                          }},
                             SettingsCase{"auto change folder=/\n",
                                          [](const Form1& f, const W&, const D&) {
                                              // The root has to stay "/": cutting a closing slash
                                              // without care would leave an empty path.
                                              EXPECT_EQ(f.FOLDER, "/");
                                          }},
                             SettingsCase{"left=1500\ntop=2250\n",
                                          [](const Form1& f, const W& w, const D&) {
                                              // Settings are in twips, the window in pixels: 1500
                                              // / 15 = 100 and 2250 / 15 = 150.
                                              EXPECT_EQ(w.window.leftPx, 100);
                                              EXPECT_EQ(w.window.topPx, 150);
                                              // The position is kept as the window took it, turned
                                              // back into twips. The next row shows the loss: 1507
                                              // / 15 is cut to 100 pixels, which gives 1500 again.
                                              EXPECT_EQ(f.OX, 1500);
                                              EXPECT_EQ(f.OY, 2250);
                                          }},
                             SettingsCase{
                                 "left=1507\n",  // whole pixels as the window took them
                                 [](const Form1& f, const W&, const D&) { EXPECT_EQ(f.OX, 1500); }},
                             SettingsCase{"set H=1e999\nset M=nan\nkurur=100000\n",
                                          [](const Form1& f, const W&, const D&) {
                                              // Numbers beyond the range of a signed 16-bit
                                              // integer stop at its upper end, 32767, be it 1e999
                                              // here or 100000 below. A value that isn't a number
                                              // gives 0.
                                              EXPECT_EQ(f.TMR_H, 32767);
                                              EXPECT_EQ(f.TMR_M, 0);
                                              EXPECT_EQ(f.MOV_KURU_R, 32767);
                                          }},
                             SettingsCase{"topmost=0\n",
                                          [](const Form1&, const W& w,
                                             const D&) { EXPECT_FALSE(w.window.topmost); }},
                             SettingsCase{"animate=1\n", [](const Form1& f, const W&,
                                                            const D&) { EXPECT_TRUE(f.animate); }},
                             SettingsCase{"animate=0\n", [](const Form1& f, const W&,
                                                            const D&) { EXPECT_FALSE(f.animate); }},
                             SettingsCase{"animate=2\n", [](const Form1& f, const W&,
                                                            const D&) { EXPECT_FALSE(f.animate); }},
                             SettingsCase{"move=1\n", [](const Form1& f, const W&, const D&) {
                                              // Here the key is absent, which shows that animation
                                              // is off by default.
                                              EXPECT_FALSE(f.animate);
                                          }}));

struct NumberingCase {
    std::vector<std::string> captions;  // of the mascots already running
    const char* expected;
};

// Prints the running captions and the expected one, so a failing row can be told from its output.
void PrintTo(const NumberingCase& c, std::ostream* os) {
    for (const std::string& cap : c.captions) *os << cap << " ";
    *os << "-> " << c.expected;
}

class Numbering : public StartupTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(Numbering, ByTheCaptionsOfRunningMascots) {
    // The ids merely have to differ; numbering goes by the captions.
    WinId id = 1;
    for (const auto& cap : GetParam().captions) world.windows.others.push_back({id++, cap, "zuna"});
    load();
    EXPECT_EQ(world.window.caption(), GetParam().expected);
    EXPECT_EQ(world.windows.locks, 0) << "the numbering lock is released";
}

// The lowest free number is taken, so a gap is filled: 1 and 3 leave 2. Captions count whole:
// "ズナ12" occupies neither 1 nor 2, and "ズナ" without a number leaves 1 free.
INSTANTIATE_TEST_SUITE_P(Startup, Numbering,
                         ::testing::Values(NumberingCase{{}, "ズナ1"},
                                           NumberingCase{{"ズナ1", "ズナ3"}, "ズナ2"},
                                           NumberingCase{{"ズナ12", "ズナ1"}, "ズナ2"},
                                           NumberingCase{{"ズナ", "ズナ2"}, "ズナ1"}));

// Numbers end at 20. With all of them in use, the new mascot takes 20 a second time and shares
// that section of the settings.
TEST_F(StartupTest, TheTwentyFirstSharesNumberTwenty) {
    for (int n = 1; n <= 20; ++n)
        world.windows.others.push_back({WinId(n), "ズナ" + std::to_string(n), "x"});
    // The two sections hold different values, so OX tells which one was read: 300 for number 20,
    // 600 for number 1.
    test::WriteFile(ini(), "[ズナ20]\nleft=300\n[ズナ1]\nleft=600\n");
    load();
    EXPECT_EQ(world.window.caption(), "ズナ20");
    EXPECT_EQ(form->INST_NO, "20");
    EXPECT_EQ(form->OX, 300);
    // Twenty searches, one reading of the window list, made while the numbering is held.
    EXPECT_EQ(world.windows.listings, 1);
    // The captions have to come with the list itself; asking window after window would raise this
    // count.
    EXPECT_EQ(world.windows.captionReads, 0);
    EXPECT_EQ(world.windows.locksAtListing, 1);
}

// At 15 twips a pixel and a caption of 18 pixels the limits are -300 and -810 twips.
struct HomeCase {
    // Put straight into the form after loading, in twips, so that values between whole pixels such
    // as -299 can be tried.
    int32_t ox, oy;
    const char* left;  // nullptr: not written
    const char* top;
};

void PrintTo(const HomeCase& c, std::ostream* os) {
    *os << c.ox << ", " << c.oy;
}

class ClosingHome : public StartupTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(ClosingHome, IsWrittenWithinItsLimits) {
    const HomeCase& c = GetParam();
    // A foreign section with a key of the same name: closing must write to [ズナ1] and leave this
    // left=1 alone.
    test::WriteFile(ini(), "; mine\r\n[other]\r\nleft=1\r\n");
    load();
    ASSERT_EQ(world.window.caption(), "ズナ1");
    // The limits in the table hold for this caption height, so another height stops the test
    // before it compares wrong numbers.
    ASSERT_EQ(form->CAP_H, 18);
    // The window itself isn't moved, so the values found in the file must come from OX and OY.
    form->OX = c.ox;
    form->OY = c.oy;
    world.window.closeWindow();
    EXPECT_FALSE(world.timer1.enabled());
    EXPECT_FALSE(world.timer2.enabled());
    // An unwritten key reads as an empty string, which is what nullptr in the table stands for.
    EXPECT_EQ(IniFile::read(ini(), "ズナ1", "left"), c.left ? c.left : "");
    EXPECT_EQ(IniFile::read(ini(), "ズナ1", "top"), c.top ? c.top : "");
    EXPECT_EQ(IniFile::read(ini(), "other", "left"), "1");
    EXPECT_EQ(world.settingsDialog.closes, 1);
}

// The limits themselves are already outside: -300 and -810 leave both keys unwritten, and one twip
// further in, -299 and -809 are saved unchanged, without rounding to pixels.
INSTANTIATE_TEST_SUITE_P(Startup, ClosingHome,
                         ::testing::Values(HomeCase{-285, -795, "-285", "-795"},
                                           HomeCase{-300, -810, nullptr, nullptr},
                                           HomeCase{-299, -809, "-299", "-809"},
                                           HomeCase{1500, 2250, "1500", "2250"}));

// No answer is queued for the file dialog, which the fake treats as a cancel. The exception leaves
// through Form_Load, and the settings must still name the lost picture afterwards.
TEST_F(StartupTest, AMissingPictureOpensTheDialogAndACancelEndsTheProcess) {
    const std::string text = "[ズナ1]\nfile=" + dir.file("gone.gif") + "\n";
    test::WriteFile(ini(), text);
    EXPECT_THROW(load(), ProcessEnded);
    ASSERT_EQ(world.dialogs.openFileRequests.size(), 1u);
    EXPECT_EQ(world.dialogs.openFileRequests[0].title, "絵の選択");
    EXPECT_EQ(test::ReadFile(ini()), text);
}

TEST_F(StartupTest, AChosenPictureReplacesAMissingOne) {
    addPicture(dir.file("other.gif"));
    test::WriteFile(ini(), "[ズナ1]\nfile=" + dir.file("gone.gif") + "\n");
    // Queued before load(), because the dialog opens and takes its answer during start-up.
    world.dialogs.openFileAnswers.push_back(dir.file("other.gif"));
    load();
    EXPECT_EQ(form->FILE_NAM, dir.file("other.gif"));
    // The folder of the chosen picture is remembered in the program's section, not the mascot's,
    // and is stored with a closing slash.
    EXPECT_EQ(IniFile::read(ini(), "zuna", "open folder"), dir.path() + "/");
}

}  // namespace
}  // namespace zuna

namespace zuna {
namespace {

// A settings folder named by the platform replaces the executable's folder for reading and
// writing, while the file keeps the executable's name.
TEST_F(StartupTest, SettingsLiveInTheFolderThePlatformNames) {
    test::TempDir config;
    world.sys.settingsDir = config.path();
    test::WriteFile(config.file("zuna.ini"), "[ズナ1]\nleft=1500\n");
    // A decoy in the old place: an OX of 3000 would show that the wrong file had been read.
    test::WriteFile(ini(), "[ズナ1]\nleft=3000\n");
    load();
    EXPECT_EQ(form->OX, 1500);
    world.window.closeWindow();
    // The file had no top key, so this one was written on closing, with the default position 0.
    // The decoy must not have gained it.
    EXPECT_EQ(IniFile::read(config.file("zuna.ini"), "ズナ1", "top"), "0");
    EXPECT_EQ(IniFile::read(ini(), "ズナ1", "top"), "");
}

}  // namespace
}  // namespace zuna

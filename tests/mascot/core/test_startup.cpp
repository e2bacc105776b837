#include <gtest/gtest.h>

#include <functional>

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

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.sys.exe = dir.file("zuna");
        addPicture(dir.file("Tamo.gif"));
    }
    void addPicture(const std::string& path) {
        test::WriteFile(path, test::GifHeader(12, 12));
        world.window.pictures[path] =
            fake::PictureFromAscii(kFigure, {{'.', 0x00FF8040}, {'#', 0x000000FF}});
    }
    std::string ini() const { return dir.file("zuna.ini"); }
    void load() {
        form.reset(new Form1(world.platform()));
        world.window.onClose = [this] { Form_QueryUnload(*form); };
        Form_Load(*form);
    }

    test::TempDir dir;
    fake::FakeWorld world;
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
    EXPECT_EQ(f.FOLDER, dir.path());
    EXPECT_EQ(f.AUTO_MIN, 10);
    EXPECT_EQ(f.MOVE_MODE, 1);
    EXPECT_TRUE(f.menu_popup[14].checked);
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
    EXPECT_EQ(world.random.seed, world.sys.ticks);
    for (int i = 0; i < kMenuCount; ++i)
        if (i != 14) {
            EXPECT_FALSE(f.menu_popup[i].checked) << i;
        }
}

TEST_F(StartupTest, SettingsAndTheirReplacements) {
    struct Case {
        const char* lines;
        std::function<void(const Form1&, const fake::FakeWorld&)> check;
    };
    const Case cases[] = {
        {"set=1\nssv=1\n",
         [](const Form1& f, const fake::FakeWorld& w) {
             EXPECT_EQ(f.TMR_MOD, 2);
             EXPECT_FALSE(f.menu_popup[5].checked);
             EXPECT_TRUE(f.menu_popup[6].checked);
             EXPECT_TRUE(w.timer2.enabled());
             EXPECT_TRUE(w.window.minimized);
         }},
        {"set=1\n",
         [](const Form1& f, const fake::FakeWorld& w) {
             EXPECT_EQ(f.TMR_MOD, 1);
             EXPECT_TRUE(f.menu_popup[5].checked);
             EXPECT_TRUE(w.window.minimized);
         }},
        {"move= 0\n",
         [](const Form1& f, const fake::FakeWorld& w) {
             EXPECT_EQ(f.MOVE_MODE, 0);
             EXPECT_EQ(w.timer1.interval(), 2000);
             for (int i = 14; i <= 18; ++i) EXPECT_FALSE(f.menu_popup[i].checked);
         }},
        {"move=7\n", [](const Form1& f, const fake::FakeWorld&) { EXPECT_EQ(f.MOVE_MODE, 1); }},
        {"move=-1\n", [](const Form1& f, const fake::FakeWorld&) { EXPECT_EQ(f.MOVE_MODE, 1); }},
        {"move=\n", [](const Form1& f, const fake::FakeWorld&) { EXPECT_EQ(f.MOVE_MODE, 1); }},
        {"MOVE=4\n",
         [](const Form1& f, const fake::FakeWorld&) {
             EXPECT_EQ(f.MOVE_MODE, 4);
             EXPECT_TRUE(f.menu_popup[17].checked);
         }},
        {"set min=0.25\n", [](const Form1& f, const fake::FakeWorld&) { EXPECT_EQ(f.TMR_MIN, 2); }},
        {"set min=0\n", [](const Form1& f, const fake::FakeWorld&) { EXPECT_EQ(f.TMR_MIN, 1); }},
        {"tens=0.1\n",
         [](const Form1& f, const fake::FakeWorld&) { EXPECT_FLOAT_EQ(f.MOV_TEN_S, 0.5f); }},
        {"tens=0.2\n",
         [](const Form1& f, const fake::FakeWorld&) { EXPECT_FLOAT_EQ(f.MOV_TEN_S, 0.2f); }},
        {"kurur=-4\nkoresp=0\n",
         [](const Form1& f, const fake::FakeWorld&) {
             EXPECT_EQ(f.MOV_KURU_R, -4);
             EXPECT_EQ(f.MOV_KORE_SP, 5);
         }},
        {"koredx=0\nkoredy=12\n",
         [](const Form1& f, const fake::FakeWorld&) {
             EXPECT_EQ(f.MOV_KORE_DX, 0);
             EXPECT_EQ(f.MOV_KORE_DY, 12);
         }},
        {"burudxy=-3\nssv M=0\nauto change min=0\n",
         [](const Form1& f, const fake::FakeWorld&) {
             EXPECT_EQ(f.MOV_BURU_DXY, -3);
             EXPECT_EQ(f.TMR2_M, 5);
             EXPECT_EQ(f.AUTO_MIN, 10);
         }},
        {"auto change=1\nauto change folder=relative/dir\n",
         [this](const Form1& f, const fake::FakeWorld&) {
             EXPECT_EQ(f.AUTO_CHANGER, -1);
             EXPECT_TRUE(f.menu_popup[8].checked);
             EXPECT_EQ(f.FOLDER, dir.path());
         }},
        {"auto change folder=/\n",
         [](const Form1& f, const fake::FakeWorld&) { EXPECT_EQ(f.FOLDER, "/"); }},
        {"left=1500\ntop=2250\n",
         [](const Form1& f, const fake::FakeWorld& w) {
             EXPECT_EQ(w.window.leftPx, 100);
             EXPECT_EQ(w.window.topPx, 150);
             EXPECT_EQ(f.OX, 1500);
             EXPECT_EQ(f.OY, 2250);
         }},
        {"left=1507\n",  // whole pixels as the window took them
         [](const Form1& f, const fake::FakeWorld&) { EXPECT_EQ(f.OX, 1500); }},
        {"set H=1e999\nset M=nan\nkurur=100000\n",
         [](const Form1& f, const fake::FakeWorld&) {
             EXPECT_EQ(f.TMR_H, 32767);
             EXPECT_EQ(f.TMR_M, 0);
             EXPECT_EQ(f.MOV_KURU_R, 32767);
         }},
        {"topmost=0\n",
         [](const Form1&, const fake::FakeWorld& w) { EXPECT_FALSE(w.window.topmost); }},
        {"animate=1\n", [](const Form1& f, const fake::FakeWorld&) { EXPECT_TRUE(f.animate); }},
        {"animate=0\n", [](const Form1& f, const fake::FakeWorld&) { EXPECT_FALSE(f.animate); }},
        {"animate=2\n", [](const Form1& f, const fake::FakeWorld&) { EXPECT_FALSE(f.animate); }},
        {"move=1\n", [](const Form1& f, const fake::FakeWorld&) { EXPECT_FALSE(f.animate); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        world.~FakeWorld();
        new (&world) fake::FakeWorld();
        world.sys.exe = dir.file("zuna");
        addPicture(dir.file("Tamo.gif"));
        test::WriteFile(ini(), std::string("[ズナ1]\n") + c.lines);
        load();
        c.check(*form, world);
    }
}

TEST_F(StartupTest, NumbersItselfByTheCaptionsOfRunningMascots) {
    struct Case {
        std::vector<std::string> captions;
        const char* expected;
    } cases[] = {
        {{}, "ズナ1"},
        {{"ズナ1", "ズナ3"}, "ズナ2"},
        {{"ズナ12", "ズナ1"}, "ズナ2"},
        {{"ズナ", "ズナ2"}, "ズナ1"},
    };
    for (const auto& c : cases) {
        world.windows.others.clear();
        WinId id = 1;
        for (const auto& cap : c.captions) world.windows.others.push_back({id++, cap, "zuna"});
        world.window.caption_ = "ズナ";
        load();
        EXPECT_EQ(world.window.caption(), c.expected);
        EXPECT_EQ(world.windows.locks, 0) << "the numbering lock is released";
    }
}

TEST_F(StartupTest, TheTwentyFirstSharesNumberTwenty) {
    for (int n = 1; n <= 20; ++n)
        world.windows.others.push_back({WinId(n), "ズナ" + std::to_string(n), "x"});
    test::WriteFile(ini(), "[ズナ20]\nleft=300\n[ズナ1]\nleft=600\n");
    load();
    EXPECT_EQ(world.window.caption(), "ズナ20");
    EXPECT_EQ(form->INST_NO, "20");
    EXPECT_EQ(form->OX, 300);
    // Twenty searches, one reading of the window list, made while the numbering is held.
    EXPECT_EQ(world.windows.listings, 1);
    EXPECT_EQ(world.windows.captionReads, 0);
    EXPECT_EQ(world.windows.locksAtListing, 1);
}

TEST_F(StartupTest, ClosingWritesTheHomeWithinItsLimits) {
    struct Case {
        int32_t ox, oy;
        const char* left;  // nullptr: not written
        const char* top;
    } cases[] = {
        {-285, -795, "-285", "-795"},
        {-300, -810, nullptr, nullptr},
        {1500, 2250, "1500", "2250"},
    };
    for (const auto& c : cases) {
        test::WriteFile(ini(), "; mine\r\n[other]\r\nleft=1\r\n");
        load();
        form->OX = c.ox;
        form->OY = c.oy;
        world.window.closeWindow();
        EXPECT_FALSE(world.timer1.enabled());
        EXPECT_FALSE(world.timer2.enabled());
        EXPECT_EQ(IniFile::read(ini(), "ズナ1", "left"), c.left ? c.left : "");
        EXPECT_EQ(IniFile::read(ini(), "ズナ1", "top"), c.top ? c.top : "");
        EXPECT_EQ(IniFile::read(ini(), "other", "left"), "1");
        EXPECT_EQ(world.settingsDialog.closes, 1);
        world.settingsDialog.closes = 0;
    }
}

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
    world.dialogs.openFileAnswers.push_back(dir.file("other.gif"));
    load();
    EXPECT_EQ(form->FILE_NAM, dir.file("other.gif"));
    EXPECT_EQ(IniFile::read(ini(), "zuna", "open folder"), dir.path() + "/");
}

}  // namespace
}  // namespace zuna

namespace zuna {
namespace {

TEST_F(StartupTest, SettingsLiveInTheFolderThePlatformNames) {
    test::TempDir config;
    world.sys.settingsDir = config.path();
    test::WriteFile(config.file("zuna.ini"), "[ズナ1]\nleft=1500\n");
    test::WriteFile(ini(), "[ズナ1]\nleft=3000\n");
    load();
    EXPECT_EQ(form->OX, 1500);
    world.window.closeWindow();
    EXPECT_EQ(IniFile::read(config.file("zuna.ini"), "ズナ1", "top"), "0");
    EXPECT_EQ(IniFile::read(ini(), "ズナ1", "top"), "");
}

}  // namespace
}  // namespace zuna

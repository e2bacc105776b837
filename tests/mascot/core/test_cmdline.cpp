/*
 * Tests how a mascot started with arguments reads them: first the two text helpers, then whole
 * starts through Form_Load on a fake world. The argument text is a picture path followed by
 * switches; PicturePathEnd finds where the path stops, and Get_Arg_Value picks each value out of
 * the text. A start leaves its result in the form, the menu, the timers and the window, or shows
 * messages and ends, which the fake reports by throwing ProcessEnded.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "host/fake/fakes.h"
#include "mascot/core/cmdline.h"
#include "mascot/core/startup.h"
#include "state/form1.h"
#include "testutil.h"

namespace zuna {
namespace {

// A value runs from its key to the next slash or the end of the text, with blanks around it
// dropped, so "/X= 400 /Y=" gives "400". A missing key gives an empty string.
TEST(GetArgValue, ValuesUpToTheNextSlash) {
    const std::string a = "/p/a.gif /M=2/X= 400 /Y=200/P1= 30/P2=0";
    EXPECT_EQ(Get_Arg_Value(a, "/M="), "2");
    EXPECT_EQ(Get_Arg_Value(a, "/X="), "400");
    EXPECT_EQ(Get_Arg_Value(a, "/P1="), "30");
    EXPECT_EQ(Get_Arg_Value(a, "/P2="), "0");
    EXPECT_EQ(Get_Arg_Value(a, "/P3="), "");
    EXPECT_EQ(Get_Arg_Value("/p/a.gif /m=2", "/M="), "") << "keys are matched exactly";
    EXPECT_EQ(Get_Arg_Value("/p/a.gif /m=2/M=3", "/M="), "3");
}

// The result is the index of the key's slash: "/p/a.gif" fills 0 to 7, a blank is at 8, so /M=
// gives 9. Without a key it is npos. The match ignores case, unlike Get_Arg_Value, so a mistyped
// key cannot end up in the file name.
TEST(PicturePathEnd, TheFirstSwitchKeyInAnyLetterCase) {
    const struct {
        const char* text;
        std::size_t end;
    } cases[] = {
        {"/p/a.gif /M=2/X= 400 /Y=200/P1= 30/P2=0", 9},
        {"/my pics/b.gif /X=1", 15},
        {"/p/a.gif", std::string::npos},
        {"/p/a.gif /", std::string::npos},
        // A mistyped key is no part of the path: its value is not found, but it ends the path.
        {"/pics/a.gif /m=2/X=400/Y=418", 12},
        {"/pics/a.gif /p3= 5/x=1", 12},
        {"/pics/a.gif /Y=1/m=2", 12},
        // Only the whole key counts; a folder named like a key ends the path all the same.
        {"/pics/mx=1/a.gif /P=2/M=1", 21},
        {"/data/y=2/a.gif /M=1", 5},
        {"/pics/a.gif /P4=1", std::string::npos},
    };
    for (const auto& c : cases) EXPECT_EQ(PicturePathEnd(c.text), c.end) << c.text;
}

// Finds the item by caption, so the tests do not depend on the order of the menu.
const MenuItem& Item(const Form1& f, const char* caption) {
    return f.menu_popup[menu_inx(f, caption)];
}
const char* const kMotionItems[] = {"こそこそ", "これこれ", "ぶるぶる", "くるくる", "てんめつ"};

// A world with one picture, whose path contains blanks. form is declared after world, so it is
// destroyed first, while the platform it was built on still exists.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        world.sys.exe = dir.file("zuna");
        pic = dir.file("my pics b.gif");
        // The picture is set up twice under one path: as a file on disk with a GIF header, and as
        // the pixels the fake window hands out for it.
        test::WriteFile(pic, test::GifHeader(12, 12));
        world.window.pictures[pic] =
            fake::PictureFromAscii({"............", "............", "....####....", "...######...",
                                    "..########..", "..########..", "..########..", "...######...",
                                    "....####....", "............", "............", "............"},
                                   {{'.', 0x00FF8040}, {'#', 0x000000FF}});
    }
    // A second call makes a new form on the same world, so files and fake state carry over from
    // the start before.
    void start(const std::string& args) {
        world.sys.args = args;
        form.reset(new Form1(world.platform()));
        Form_Load(*form);
    }
    test::TempDir dir;
    std::string pic;
    fake::FakeWorld world;
    std::unique_ptr<Form1> form;
};

TEST_F(CommandLine, TakesPicturePositionAndMotion) {
    world.windows.metrics[4] = 18;
    start("  " + pic + "  /M=2/X=400/Y=200/P1=30/P2=0");
    const Form1& f = *form;
    EXPECT_EQ(f.FILE_NAM, pic);
    EXPECT_EQ(world.window.caption(), "ズナ");
    EXPECT_EQ(f.MOVE_MODE, 2);
    EXPECT_EQ(f.OX, 6000);
    // The 18 set in metrics[4] is taken off /Y=: 200 - 18 = 182 px, x 15 = 2730 twips. /X= is used
    // as it is, 400 x 15 = 6000.
    EXPECT_EQ(f.OY, 2730);
    EXPECT_EQ(world.window.leftPx, 400);
    EXPECT_EQ(world.window.topPx, 182);
    EXPECT_EQ(f.MOV_KORE_DX, 30);
    EXPECT_EQ(f.MOV_KORE_DY, 0);
    // There is no /P3= in the text, so the step takes its default of 5.
    EXPECT_EQ(f.MOV_KORE_SP, 5);
    for (const char* cap : kMotionItems) {
        EXPECT_EQ(Item(f, cap).checked, std::string(cap) == "これこれ") << cap;
        EXPECT_EQ(Item(f, cap).enabled, std::string(cap) == "これこれ") << cap;
    }
    for (const char* cap : {"設定時刻に表示", "いない時に表示", "絵の自動切替", "設定"})
        EXPECT_FALSE(f.menu_popup[menu_inx(f, cap)].enabled) << cap;
    // With a motion chosen, timer1 runs at 100; the starts in mode 0 further down leave it at
    // 2000.
    EXPECT_FALSE(world.timer2.enabled());
    EXPECT_EQ(world.timer1.interval(), 100);
    EXPECT_FALSE(test::ReadFile(dir.file("zuna.ini")).size()) << "nothing is written";
}

// /m= ends the path, but its value is not found, so the mode stays 0 and all motion items are
// disabled. The switches behind it still count: /Y=418 less 18 gives 400 px.
TEST_F(CommandLine, ALowerCaseKeyEndsThePathAndIsNotFound) {
    world.windows.metrics[4] = 18;
    start(pic + " /m=2/X=400/Y=418");
    EXPECT_TRUE(world.dialogs.messages.empty());
    EXPECT_FALSE(world.sys.ended);
    EXPECT_EQ(form->FILE_NAM, pic);
    EXPECT_EQ(form->MOVE_MODE, 0);
    EXPECT_EQ(form->OX, 6000);
    EXPECT_EQ(form->OY, 400 * 15);
    for (const char* cap : kMotionItems) EXPECT_FALSE(Item(*form, cap).enabled) << cap;
    EXPECT_EQ(world.timer1.interval(), 2000);
}

TEST_F(CommandLine, AnimateIsReadFromTheSectionOfTheUnnumberedCaption) {
    test::WriteFile(dir.file("zuna.ini"), "[ズナ1]\nanimate=0\n[ズナ]\nanimate=1\n");
    start(pic + " /M=0");
    EXPECT_TRUE(form->animate);
    // Now only the numbered section exists and says 1, yet animate is false: a mascot started by
    // command line does not look there.
    test::WriteFile(dir.file("zuna.ini"), "[ズナ1]\nanimate=1\n");
    start(pic + " /M=0");
    EXPECT_FALSE(form->animate);
}

// One parameter as the command line leaves it; each row starts a mascot of its own.
struct ReplacementCase {
    const char* switches;
    int mode;
    // A function rather than a member pointer, so that int16_t and float fields fit one table.
    double (*value)(const Form1&);
    double expected;
};
double KoreDx(const Form1& f) {
    return f.MOV_KORE_DX;
}
double KoreSp(const Form1& f) {
    return f.MOV_KORE_SP;
}
double BuruDxy(const Form1& f) {
    return f.MOV_BURU_DXY;
}
double KuruR(const Form1& f) {
    return f.MOV_KURU_R;
}
double TenS(const Form1& f) {
    return f.MOV_TEN_S;
}
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type; failures then show the switches and not the raw bytes.
void PrintTo(const ReplacementCase& c, std::ostream* os) {
    *os << c.switches;
}

class Replacements : public CommandLine, public ::testing::WithParamInterface<ReplacementCase> {};

TEST_P(Replacements, OfEachMode) {
    const ReplacementCase& c = GetParam();
    start(pic + " " + c.switches);
    EXPECT_EQ(form->MOVE_MODE, c.mode);
    // Compared as float, because 0.2 held in a float field differs from the double 0.2.
    EXPECT_FLOAT_EQ(static_cast<float>(c.value(*form)), static_cast<float>(c.expected));
}

// A value out of range is replaced, not refused, and the limit depends on the mode: 0 is fine for
// MOV_KORE_DX but becomes 5 for MOV_BURU_DXY, and MOV_KURU_R keeps 2 but turns 1 into 30. Text
// that is no number, such as abc, gives the default too. Without /M= the mode is 0 and MOV_KORE_DX
// stays 0.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Replacements,
    ::testing::Values(
        ReplacementCase{"/M=3/P1=0", 3, BuruDxy, 5}, ReplacementCase{"/M=3/P1= 7 ", 3, BuruDxy, 7},
        ReplacementCase{"/M=3/P1=-3", 3, BuruDxy, 5}, ReplacementCase{"/M=4/P1=1", 4, KuruR, 30},
        ReplacementCase{"/M=4/P1=2", 4, KuruR, 2},
        ReplacementCase{"/M=2/P1= 0/P2= 9/P3= 40", 2, KoreDx, 0},
        ReplacementCase{"/M=2/P1= 0/P2= 9/P3= 40", 2, KoreSp, 40},
        ReplacementCase{"/M=2/P1=abc", 2, KoreDx, 30}, ReplacementCase{"/X=5", 0, KoreDx, 0},
        ReplacementCase{"/M=5/P1= .1", 5, TenS, 1}, ReplacementCase{"/M=5/P1= .5", 5, TenS, 0.5},
        ReplacementCase{"/M=5/P1=.2", 5, TenS, 0.2}));

TEST_F(CommandLine, StillWithoutAPositionStandsAtTheTop) {
    start(pic + " /M=0");
    EXPECT_EQ(world.timer1.interval(), 2000);
    // A missing /Y= counts as 0, and 0 - 18 = -18 px puts the caption above the screen's edge.
    EXPECT_EQ(form->OY, -18 * 15) << "a missing /Y= puts the picture area at the top";
}

TEST_F(CommandLine, AnEmptyArgumentIsStillACommandLine) {
    // zuna "" (a script's empty variable): started with an argument, so a scripted mascot.
    world.sys.withArguments = true;
    EXPECT_THROW(start(""), fake::ProcessEnded);
    ASSERT_EQ(world.dialogs.messages.size(), 2u);
    EXPECT_EQ(world.dialogs.messages[0].text, "引数の指定(/M/X/Y/P1/P2)がありません");
    EXPECT_EQ(world.window.caption(), "ズナ") << "no instance number is taken";
    EXPECT_FALSE(form->settingsMode());
    EXPECT_EQ(test::ReadFile(dir.file("zuna.ini")), "");
}

struct FailureCase {
    bool picture;      // the argument text begins with the path of a picture that exists
    const char* rest;  // and goes on with this
    std::vector<std::string> messages;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << (c.picture ? "<picture>" : "") << c.rest;
}

class Failures : public CommandLine, public ::testing::WithParamInterface<FailureCase> {};

// The number of messages is asserted before the texts, so the loop cannot index past the end of
// the list.
TEST_P(Failures, ShowTheirMessage) {
    const FailureCase& c = GetParam();
    EXPECT_THROW(start((c.picture ? pic : "") + c.rest), fake::ProcessEnded);
    ASSERT_EQ(world.dialogs.messages.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i)
        EXPECT_EQ(world.dialogs.messages[i].text, c.messages[i]);
}

// An unknown mode and a missing picture give one message each. A path without any switch gives
// two: the missing switches are reported first, then a picture whose name in the message is empty.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Failures,
    ::testing::Values(FailureCase{true, " /M=9", {"動作指定引数(/M=9)異常"}},
                      FailureCase{false, "/gone.gif /M=1", {"ﾋﾟｸﾁｬﾌｧｲﾙ /gone.gif Not Found"}},
                      FailureCase{true,
                                  "",
                                  {"引数の指定(/M/X/Y/P1/P2)がありません",
                                   "ﾋﾟｸﾁｬﾌｧｲﾙ『』は存在しない、または異常です"}}));

}  // namespace
}  // namespace zuna

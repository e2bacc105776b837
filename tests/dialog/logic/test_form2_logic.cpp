/*
 * Drives the settings dialog's logic without a window: a fake view plays the user's typing,
 * focusing and dragging, and the logic answers through the view, the mascot in `f` and the
 * settings file. A test sets the mascot's fields first, then calls load(), because loading fills
 * the boxes from them and judges each one. After that it acts through the view or clicks OK (0) or
 * Cancel (1), and reads back texts, colours, the thumb, mascot fields and file keys. Fields with
 * ranges share one scroll bar, so its range and position belong to the active field alone.
 */
#include <gtest/gtest.h>

#include "dialog/logic/fake_form2_view.h"
#include "dialog/logic/form2_logic.h"
#include "dialog/logic/form2_texts.h"
#include "host/fake/fakes.h"
#include "ini/IniFile.h"
#include "mascot/core/settings.h"
#include "state/form1.h"
#include "temp_dir.h"

namespace zuna {
namespace {

using test::FakeForm2View;
using test::TempDir;
using T = TextBox;

// A range field's colour tells two things at once: grey is valid and inactive, white valid and
// active, dark yellow refused and inactive, yellow refused and active. The folder box has no
// inactive shade: it is white or yellow.
constexpr uint32_t kGrey = RGB(192, 192, 192);
constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kDarkYellow = RGB(192, 192, 0);
constexpr uint32_t kYellow = RGB(255, 255, 0);

// A mascot as an empty settings file leaves it, with a picture folder of two pictures.
class Form2Test : public ::testing::Test {
protected:
    // The caption doubles as the section name in zuna.ini, so key() has to read the same "ズナ1".
    // TMR_MIN counts tenths of a minute: 5 is shown as 0.5.
    Form2Test() {
        world.sys.exe = dir.path() + "/zuna";
        world.window.caption_ = "ズナ1";
        // Two of the three files count as pictures: the extension is matched without regard to
        // case, and notes.txt is left out.
        pics = dir.folder("pics", {"a.gif", "b.JPG", "notes.txt"});
        f.TMR_H = 0;
        f.TMR_M = 0;
        f.TMR_MIN = 5;
        f.TMR2_M = 5;
        f.FOLDER = pics;
        f.AUTO_MIN = 10;
        f.MOVE_MODE = 1;
        f.MOV_KORE_DX = 30;
        f.MOV_KORE_DY = 0;
        f.MOV_KORE_SP = 5;
        f.MOV_BURU_DXY = 5;
        f.MOV_KURU_R = 10;
        f.MOV_TEN_S = 0.5f;
        // The fake hands typing, focus and thumb moves on to the logic through this pointer, so it
        // has to be set before a test acts on the view.
        view.logic = &logic;
    }

    void load() { logic.Form_Load(); }
    // Reads the file afresh on each call, so a test sees what is written there and not what the
    // logic holds. A key that was not written reads as empty, which is how the tests show that
    // nothing was committed.
    std::string key(const std::string& k) {
        return IniFile::read(dir.path() + "/zuna.ini", "ズナ1", k);
    }
    std::string caption(Caption c) const { return view.captions[static_cast<int>(c)]; }
    uint32_t colour(TextBox b) const { return view.colours[IndexOf(b)]; }

    // Members are built in this order and destroyed in reverse: `f` needs the world's platform,
    // and the logic holds on to both `f` and the view, so it comes last.
    TempDir dir;
    std::string pics;
    fake::FakeWorld world;
    Form1 f{world.platform()};
    FakeForm2View view;
    Form2Logic logic{f, view};
};

TEST_F(Form2Test, LoadedDialogServesTheHour) {
    f.TMR_H = -1;
    f.TMR_MOD = 2;
    f.AUTO_CHANGER = -1;
    f.MOVE_MODE = 4;
    load();
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.focus, IndexOf(T::Text1_0));
    EXPECT_EQ(logic.ACTIVE_FIELD, 1);
    EXPECT_EQ(view.text(T::Text1_0), "*");
    EXPECT_EQ(colour(T::Text1_0), kWhite);
    // One box of each remaining kind stands for the inactive fields; only the hour, active after
    // loading, is white among the range fields.
    for (T b : {T::Text1_1, T::Text1_2, T::Text1_3, T::Text2_1, T::Text3_0, T::Text3_5})
        EXPECT_EQ(colour(b), kGrey) << IndexOf(b);
    EXPECT_EQ(colour(T::Text2_0), kWhite);
    EXPECT_TRUE(view.scrollEnabled);
    // The hour's range starts at -1, the position that stands for "*" (each hour), so "*" is also
    // the caption at the low end.
    EXPECT_EQ(view.smin, -1);
    EXPECT_EQ(view.smax, 23);
    EXPECT_EQ(view.value, -1);
    EXPECT_EQ(caption(Caption::Label6_0), "*");
    EXPECT_EQ(caption(Caption::Label6_1), "23");
    EXPECT_EQ(caption(Caption::Label3), "２個の絵があります");

    const char* marks[] = {"□設定時刻に表示", "■いない時に表示", "■絵の自動切替", "□これこれ",
                           "□ぶるぶる",       "■くるくる",       "□てんめつ"};
    // Relies on the first seven Caption values being the marks in this order. TMR_MOD 2 ticks the
    // second mark, AUTO_CHANGER -1 the third and MOVE_MODE 4 the sixth.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(caption(static_cast<Caption>(i)), marks[i]);
    // Filled from the mascot and judged: every field valid.
    const char* texts[] = {"*", "0", "0.5", "5", "", "10", "30", "0", "5", "5", "10", "0.5"};
    for (int i = 0; i < kTextBoxCount; ++i) {
        // The folder box holds a path in the temporary folder, which no constant can match.
        if (BoxAt(i) == T::Text2_0) continue;
        EXPECT_EQ(view.texts[i], texts[i]) << i;
        EXPECT_TRUE(logic.valid(BoxAt(i))) << i;
    }
}

TEST_F(Form2Test, ThumbWritesTheHourInItsCanonicalForm) {
    f.TMR_H = 5;
    load();
    EXPECT_EQ(view.value, 5);
    // Moving the thumb writes its position as text, and -1 becomes "*" rather than "-1". Both a
    // drag and a finished scroll have to reach the box.
    view.dragTo(-1);
    EXPECT_EQ(view.text(T::Text1_0), "*");
    view.scrollTo(0);
    EXPECT_EQ(view.text(T::Text1_0), "0");
    EXPECT_TRUE(logic.valid(T::Text1_0));
}

TEST_F(Form2Test, TypedMinuteMovesTheThumbAndIsRewritten) {
    f.TMR_M = 30;
    load();
    // Typing makes the minute active with range 0 to 59. The thumb goes from 30 to 7, and because
    // it moved, the box is rewritten in the plain form "7".
    view.type(T::Text1_1, "07");
    EXPECT_EQ(view.value, 7);
    EXPECT_EQ(view.text(T::Text1_1), "7");
    EXPECT_EQ(caption(Caption::Label6_0), "0");
    EXPECT_EQ(caption(Caption::Label6_1), "59");
}

TEST_F(Form2Test, ActivatingAnotherFieldDoesNotWriteTheOldPositionIntoIt) {
    f.TMR_M = 45;
    load();
    view.focusBox(T::Text1_3);  // range 1..360: the hour's position 0 moves to 1
    EXPECT_EQ(view.value, 5);
    // The new range pushes the thumb from 0 to 1 before the field's own 5 is set. If that passing
    // move were written out, the box would read 1.
    EXPECT_EQ(view.text(T::Text1_3), "5");
    EXPECT_EQ(logic.RANGE_SETTING, 0);
    view.focusBox(T::Text1_1);  // 0..59 keeps 5 until the field's own position 45 is set
    EXPECT_EQ(view.value, 45);
    EXPECT_EQ(view.text(T::Text1_1), "45");
    EXPECT_EQ(colour(T::Text1_3), kGrey);
    EXPECT_EQ(colour(T::Text1_1), kWhite);
}

TEST_F(Form2Test, HourOutOfRangeIsRefused) {
    f.TMR_H = 8;
    load();
    view.type(T::Text1_0, "24");
    EXPECT_FALSE(logic.valid(T::Text1_0));
    EXPECT_EQ(colour(T::Text1_0), kYellow);
    // A refused text does not move the thumb: it stays at 8, the last accepted hour, and so does
    // the mascot.
    EXPECT_EQ(view.value, 8);
    view.focusBox(T::Text1_1);
    EXPECT_EQ(colour(T::Text1_0), kDarkYellow);

    // OK stops at the refused field, puts the focus back on it and makes it the active one again.
    // Neither the file nor the mascot takes the hour.
    logic.Command2_Click(0);
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(view.focus, IndexOf(T::Text1_0));
    EXPECT_EQ(logic.ACTIVE_FIELD, 1);
    EXPECT_EQ(key("set H"), "");
    EXPECT_EQ(f.TMR_H, 8);
}

// One typed text and its verdict. For a refused text `thumb` is the position the field had at
// load, since a refusal leaves the thumb alone.
struct FieldCase {
    TextBox box;
    const char* text;
    bool valid;
    int thumb;  // the thumb afterwards
};

// GoogleTest finds this overload by argument lookup and uses it to name a failing case; without it
// the struct would be printed as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << "box " << IndexOf(c.box) << " \"" << c.text << "\"";
}

// Each case gets a fresh fixture, so no typed text carries over to the next.
class FieldTable : public Form2Test, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTable, JudgesTheTypedValue) {
    const FieldCase& c = GetParam();
    load();
    view.type(c.box, c.text);
    EXPECT_EQ(logic.valid(c.box), c.valid);
    EXPECT_EQ(view.value, c.thumb);
    // Typing also activates the box, so just the two bright colours can occur here.
    EXPECT_EQ(colour(c.box), c.valid ? kWhite : kYellow);
}

// The cases sit on both sides of each limit. For the duration, 0.1 is position 1 and 59 is
// position 590, the two ends of the bar; 0.05 and 59.1 fall outside, and the thumb stays at 5.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FieldTable,
    ::testing::Values(
        // Durations in minutes with one decimal; the thumb counts tenths (5 at load).
        FieldCase{T::Text1_2, "0.05", false, 5}, FieldCase{T::Text1_2, "0.1", true, 1},
        FieldCase{T::Text1_2, "59", true, 590}, FieldCase{T::Text1_2, "59.1", false, 5},
        // The switching interval: more than 0, so 0.5 counts, but its position 0 is off
        // the scroll bar (10 at load).
        FieldCase{T::Text2_1, "0.5", true, 10}, FieldCase{T::Text2_1, "0", false, 10},
        FieldCase{T::Text2_1, "60", true, 60}, FieldCase{T::Text2_1, "61", false, 10},
        // Its position rounds half to even onto the scroll bar and is written back as 60.
        FieldCase{T::Text2_1, "60.5", true, 60}, FieldCase{T::Text1_3, "360", true, 360},
        FieldCase{T::Text1_3, "0", false, 5}, FieldCase{T::Text3_2, "30", true, 30},
        FieldCase{T::Text3_2, "31", false, 5}, FieldCase{T::Text3_3, "1", false, 5},
        FieldCase{T::Text3_4, "100", true, 100},
        // Blink period in seconds, thumb in tenths (5 at load); 10.5 is 105 tenths.
        FieldCase{T::Text3_5, "10", true, 100}, FieldCase{T::Text3_5, "10.5", false, 5},
        FieldCase{T::Text3_5, "0.1", false, 5}, FieldCase{T::Text3_5, "abc", false, 5},
        FieldCase{T::Text1_0, "-1", true, -1}, FieldCase{T::Text1_0, "1e9", false, 0}));

TEST_F(Form2Test, IntervalBelowOneIsCommittedAsZero) {
    load();
    view.type(T::Text2_1, "0.5");
    // The position 0 lies off the bar, so the thumb does not move and no rewrite replaces the
    // typed text.
    EXPECT_EQ(view.text(T::Text2_1), "0.5");
    logic.Command2_Click(0);
    EXPECT_TRUE(view.closed);
    // The mascot holds the rounded interval, 0.5 to 0, while the file keeps the text as typed.
    EXPECT_EQ(f.AUTO_MIN, 0);
    EXPECT_EQ(key("auto change min"), "0.5");
}

TEST_F(Form2Test, WidthAndHeightMayNotBothBeZero) {
    load();
    view.type(T::Text3_0, "0");
    // The height is already 0, so a width of 0 would leave no path at all. The field being typed
    // into takes the blame, not the other one.
    EXPECT_FALSE(logic.valid(T::Text3_0));
    EXPECT_EQ(f.MOV_KORE_DX, 30);  // the mascot keeps its path
    view.type(T::Text3_1, "5");
    EXPECT_TRUE(logic.valid(T::Text3_1));
    // Typing a height judges the height alone. The width keeps its refusal although 0 by 5 would
    // now pass, and OK goes by that flag.
    EXPECT_FALSE(logic.valid(T::Text3_0));
    EXPECT_EQ(colour(T::Text3_0), kDarkYellow);
    EXPECT_EQ(f.MOV_KORE_DY, 5);

    logic.Command2_Click(0);
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(view.focus, IndexOf(T::Text3_0));
    EXPECT_EQ(colour(T::Text3_0), kYellow);

    // Going through 1 makes the 0 arrive as a changed text, which gets the width judged again,
    // this time beside a height of 5.
    view.type(T::Text3_0, "1");
    view.type(T::Text3_0, "0");
    EXPECT_TRUE(logic.valid(T::Text3_0));
    EXPECT_EQ(f.MOV_KORE_DX, 0);
}

// While width and height are both 0 another motion field is not judged and keeps its flag;
// OK judges it again and refuses.
TEST_F(Form2Test, OkJudgesAFieldThatWasNotJudged) {
    load();
    view.type(T::Text3_0, "0");
    view.type(T::Text3_2, "99");
    EXPECT_TRUE(logic.valid(T::Text3_2));
    EXPECT_EQ(f.MOV_KORE_SP, 5);
    view.type(T::Text3_0, "30");
    EXPECT_TRUE(logic.valid(T::Text3_0));

    // The width is in order again, but the speed box still holds 99, above its limit of 30.
    // Without a second look OK would commit it on the flag left from loading.
    logic.Command2_Click(0);
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(view.focus, IndexOf(T::Text3_2));
    EXPECT_FALSE(logic.valid(T::Text3_2));
    EXPECT_EQ(colour(T::Text3_2), kYellow);
    EXPECT_EQ(key("koresp"), "");
}

TEST_F(Form2Test, MotionFieldsActOnTheMascotAndCancelPutsThemBack) {
    f.MOV_BURU_DXY = 10;
    load();
    view.type(T::Text3_3, "30");
    // Motion fields take effect as soon as a text is accepted, before OK, so the user can watch
    // the result. Cancel therefore has to restore the values found at load.
    EXPECT_EQ(f.MOV_BURU_DXY, 30);
    view.type(T::Text3_4, "50");
    view.type(T::Text3_5, "2.5");
    EXPECT_EQ(f.MOV_KURU_R, 50);
    EXPECT_FLOAT_EQ(f.MOV_TEN_S, 2.5f);
    view.type(T::Text3_5, "10.5");
    EXPECT_FLOAT_EQ(f.MOV_TEN_S, 2.5f);  // refused: the mascot keeps its period

    logic.Command2_Click(1);
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(f.MOV_BURU_DXY, 10);
    EXPECT_EQ(f.MOV_KURU_R, 10);
    EXPECT_FLOAT_EQ(f.MOV_TEN_S, 0.5f);
    EXPECT_EQ(key("burudxy"), "");
    // The dialog's position is saved on Cancel too, although none of the fields are.
    EXPECT_EQ(key("sleft"), "0");
}

TEST_F(Form2Test, DraggingTheBlinkThumbWritesOneDecimal) {
    load();
    view.focusBox(T::Text3_5);
    EXPECT_EQ(caption(Caption::Label6_0), "0.2");
    EXPECT_EQ(caption(Caption::Label6_1), "10");
    // The bar counts tenths while box and captions show seconds: position 23 is 2.3, and the ends
    // 2 and 100 read 0.2 and 10.
    view.dragTo(23);
    EXPECT_EQ(view.text(T::Text3_5), "2.3");
    EXPECT_FLOAT_EQ(f.MOV_TEN_S, 2.3f);
    view.focusBox(T::Text1_2);
    EXPECT_EQ(caption(Caption::Label6_0), "0.1");
    EXPECT_EQ(caption(Caption::Label6_1), "59");
}

TEST_F(Form2Test, FolderBoxReportsWhatItHolds) {
    load();
    view.type(T::Text2_0, dir.path() + "/missing");
    EXPECT_EQ(caption(Caption::Label3), "場所の指定が誤っています");
    EXPECT_EQ(colour(T::Text2_0), kYellow);
    EXPECT_FALSE(logic.valid(T::Text2_0));
    EXPECT_EQ(logic.ACTIVE_FIELD, 1);  // the folder is never the scroll bar's field

    // Neither file counts: one is no picture and the other is hidden. A folder that exists without
    // pictures is refused just as a missing one is, with another message.
    view.type(T::Text2_0, dir.folder("empty", {"readme.txt", ".hidden.gif"}));
    EXPECT_EQ(caption(Caption::Label3), "指定の場所に絵がありません");
    EXPECT_EQ(colour(T::Text2_0), kYellow);

    std::string twelve = dir.folder("twelve");
    // Each call adds one file to the same folder, six .Jpeg for even numbers and six .bmp for odd
    // ones, to reach a count of two digits.
    for (int i = 0; i < 12; ++i)
        dir.folder("twelve", {"p" + std::to_string(i) + (i % 2 ? ".bmp" : ".Jpeg")});
    view.type(T::Text2_0, twelve);
    EXPECT_EQ(caption(Caption::Label3), "１２個の絵があります");
    EXPECT_EQ(colour(T::Text2_0), kWhite);
    EXPECT_TRUE(logic.valid(T::Text2_0));
}

TEST_F(Form2Test, OkWithAnEmptyFolderIsRefused) {
    f.FOLDER = dir.folder("empty");
    load();
    EXPECT_FALSE(logic.valid(T::Text2_0));
    logic.Command2_Click(0);
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(view.focus, IndexOf(T::Text2_0));
    // The focus goes to the folder box, but the scroll bar stays with the hour, since a folder has
    // no range.
    EXPECT_EQ(logic.ACTIVE_FIELD, 1);
    EXPECT_EQ(key("auto change folder"), "");
}

TEST_F(Form2Test, WidthAndHeightRangesFollowTheScreen) {
    load();
    view.focusBox(T::Text3_0);
    EXPECT_EQ(view.smin, 0);
    EXPECT_EQ(view.smax, 1024);
    EXPECT_EQ(caption(Caption::Label6_1), "1024");
    view.type(T::Text3_0, "1025");
    EXPECT_FALSE(logic.valid(T::Text3_0));
    view.focusBox(T::Text3_1);
    EXPECT_EQ(caption(Caption::Label6_1), "768");
    // The screen is kept in twips, 15 to the pixel, so 28800 gives a limit of 1920. The limit is
    // worked out when the field becomes active, and no reload is needed.
    world.windows.scr.widthTwips = 1920 * 15.0f;
    view.focusBox(T::Text3_0);
    EXPECT_EQ(caption(Caption::Label6_1), "1920");
}

TEST_F(Form2Test, OkWritesTheFieldsAsTheUserLeftThem) {
    f.TMR_H = -1;
    f.TMR_M = 7;
    f.TMR_MIN = 12;
    load();
    EXPECT_EQ(view.text(T::Text1_2), "1.2");
    view.type(T::Text1_1, " 07 ");  // the thumb already stands at 7: no rewrite
    // 1.25 minutes is 12.5 tenths and rounds half to even to 12, where the thumb already stands.
    // Nothing moves, so the second decimal survives in the box.
    view.type(T::Text1_2, "1.25");  // position 12 as before
    view.type(T::Text1_3, "15");
    view.type(T::Text2_1, " 3 ");
    view.type(T::Text3_0, "40");
    view.type(T::Text3_5, "0.7");
    EXPECT_EQ(view.text(T::Text1_2), "1.25");
    logic.Command2_Click(0);
    ASSERT_TRUE(view.closed);

    // The "*" in the box is stored as -1, the same number the mascot uses.
    EXPECT_EQ(key("set H"), "-1");
    EXPECT_EQ(f.TMR_H, -1);
    // The file gets the box's text without the blanks around it, the mascot the number: "07"
    // beside 7, and below "1.25" beside 12.
    EXPECT_EQ(key("set M"), "07");
    EXPECT_EQ(f.TMR_M, 7);
    EXPECT_EQ(key("set min"), "1.25");
    EXPECT_EQ(f.TMR_MIN, 12);
    EXPECT_EQ(key("ssv M"), "15");
    EXPECT_EQ(f.TMR2_M, 15);
    EXPECT_EQ(key("topmost"), "1");
    EXPECT_EQ(key("auto change folder"), pics);
    // OK also points the mascot's picture list at the folder; it holds the two pictures and not
    // the text file.
    EXPECT_EQ(f.File1.path(), pics);
    EXPECT_EQ(f.File1.count(), 2);
    EXPECT_EQ(key("auto change min"), "3");
    EXPECT_EQ(f.AUTO_MIN, 3);
    EXPECT_EQ(key("koredx"), "40");
    EXPECT_EQ(key("koredy"), "0");
    EXPECT_EQ(key("koresp"), "5");
    EXPECT_EQ(key("burudxy"), "5");
    EXPECT_EQ(key("kurur"), "10");
    EXPECT_EQ(key("tens"), "0.7");
    EXPECT_FLOAT_EQ(f.MOV_TEN_S, 0.7f);
    EXPECT_EQ(key("sleft"), "0");
    EXPECT_EQ(key("stop"), "0");
    // The modes are the popup menu's: OK leaves them alone.
    EXPECT_EQ(f.TMR_MOD, 0);
    EXPECT_EQ(f.MOVE_MODE, 1);
}

TEST_F(Form2Test, BlinkPeriodIsShownAndKeptInOneDecimal) {
    f.MOV_TEN_S = 0.55f;
    load();
    EXPECT_EQ(view.text(T::Text3_5), "0.6");
    // Loading rounds the mascot's own period as well, before the values for Cancel are kept, so
    // Cancel gives back 0.6 and not 0.55.
    EXPECT_FLOAT_EQ(f.MOV_TEN_S, 0.6f);
    logic.Command2_Click(1);
    EXPECT_FLOAT_EQ(f.MOV_TEN_S, 0.6f);
}

TEST_F(Form2Test, ZeroWidthWithAHeightIsAccepted) {
    f.MOV_KORE_DX = 0;
    f.MOV_KORE_DY = 20;
    load();
    // Only 0 for both is refused, so a width of 0 has to pass at load when the height is 20.
    EXPECT_TRUE(logic.valid(T::Text3_0));
    logic.Command2_Click(0);
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(key("koredx"), "0");
    EXPECT_EQ(key("koredy"), "20");
}

TEST_F(Form2Test, UncheckedOnTopLetsOtherWindowsCoverTheMascot) {
    IniFile::write(dir.path() + "/zuna.ini", "ズナ1", "topmost", "1");
    world.window.topmost = true;
    load();
    EXPECT_TRUE(view.checked);
    // Set directly, without a click reaching the logic: OK has to read the box itself.
    view.checked = false;
    logic.Command2_Click(0);
    EXPECT_FALSE(world.window.topmost);
    EXPECT_EQ(world.window.log.back(), "topmost 0");
    EXPECT_EQ(key("topmost"), "0");
}

TEST_F(Form2Test, OnTopBoxFollowsTheSettingsFile) {
    struct Case {
        const char* value;
        bool checked;
    } cases[] = {{"", true}, {"0", false}, {"1", true}, {"-1", true}, {"0.4", false}};
    for (const Case& c : cases) {
        IniFile::write(dir.path() + "/zuna.ini", "ズナ1", "topmost", c.value);
        FakeForm2View v;
        Form2Logic l{f, v};
        v.logic = &l;
        l.Form_Load();
        EXPECT_EQ(v.checked, c.checked) << c.value;
    }
}

TEST_F(Form2Test, DialogReopensWhereItWasClosed) {
    load();
    EXPECT_EQ(view.left(), 0);
    EXPECT_EQ(view.top(), 0);
    view.move(1500, 2250);
    logic.Command2_Click(1);
    EXPECT_EQ(key("sleft"), "1500");
    EXPECT_EQ(key("stop"), "2250");

    // A second view and logic over the same mascot start with nothing from the first, so the
    // position can only come from the file.
    FakeForm2View again;
    Form2Logic second{f, again};
    again.logic = &second;
    second.Form_Load();
    EXPECT_EQ(again.left(), 1500);
    EXPECT_EQ(again.top(), 2250);
}

TEST_F(Form2Test, DialogOffTheScreenIsBroughtBack) {
    IniFile::write(dir.path() + "/zuna.ini", "ズナ1", "sleft", "99999");
    IniFile::write(dir.path() + "/zuna.ini", "ズナ1", "stop", "-400");
    load();
    // The position is pulled in just far enough for the whole dialog to show: 15360 - 4392 = 10968
    // twips from the left.
    EXPECT_EQ(view.left(), 1024 * 15 - 4392);
    EXPECT_EQ(view.top(), 0);
}

// A 1280 x 1024 primary and a 1024 x 768 second monitor; the dialog is 4392 x 5988 twips.
using Monitors = std::initializer_list<std::array<int32_t, 4>>;
// Each entry is left, top, width and height in pixels. The array behind an initializer_list lives
// as long as the list it initialises, here for the whole run, so the cases can point to these.
const Monitors kSecondRight = {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
const Monitors kSecondBelow = {{0, 0, 1280, 1024}, {0, 1024, 1024, 768}};

TEST_F(Form2Test, WithSeveralMonitorsADialogWholeOnOneStaysAndAnotherComesToTheMascots) {
    // Positions are in twips. At 18000 the dialog ends at 22392 and straddles the border at 19200:
    // it goes to 19200 if the mascot is on the second monitor and to 14808 if it is on the
    // primary. A dialog whole on one monitor stays, even away from the mascot.
    struct Case {
        const char* what;
        const Monitors* layout;
        POINT mascot;  // pixels
        int sleft, stop;
        float left, top;
    } cases[] = {
        {"whole on the second, the mascot too",
         &kSecondRight,
         {1500, 300},
         21000,
         3000,
         21000,
         3000},
        {"whole on the primary, the mascot on the second",
         &kSecondRight,
         {1500, 300},
         1500,
         2250,
         1500,
         2250},
        {"half off the second's right edge",
         &kSecondRight,
         {1500, 300},
         33000,
         3000,
         2304 * 15 - 4392,
         3000},
        {"across both, the mascot on the second",
         &kSecondRight,
         {1500, 300},
         18000,
         3000,
         1280 * 15,
         3000},
        {"across both, the mascot on the primary",
         &kSecondRight,
         {300, 300},
         18000,
         3000,
         1280 * 15 - 4392,
         3000},
        {"below the second's bottom",
         &kSecondRight,
         {1500, 300},
         21000,
         9000,
         21000,
         768 * 15 - 5988},
        {"below everything, the mascot below",
         &kSecondBelow,
         {300, 1300},
         3000,
         30000,
         3000,
         1792 * 15 - 5988},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.windows.setMonitors(*c.layout);
        // The mascot's window, 41 by 59 pixels, lies wholly on one monitor in each case, so there
        // is no doubt which one is its own.
        world.window.leftPx = c.mascot.x;
        world.window.topPx = c.mascot.y;
        world.window.widthPx = 41;
        world.window.heightPx = 59;
        IniFile::write(dir.path() + "/zuna.ini", "ズナ1", "sleft", std::to_string(c.sleft));
        IniFile::write(dir.path() + "/zuna.ini", "ズナ1", "stop", std::to_string(c.stop));
        FakeForm2View v;
        Form2Logic dialog{f, v};
        v.logic = &dialog;
        dialog.Form_Load();
        EXPECT_EQ(v.left(), c.left);
        EXPECT_EQ(v.top(), c.top);
        // The ranges stay the primary monitor's, wherever the mascot stands.
        v.focusBox(T::Text3_0);
        EXPECT_EQ(v.captions[static_cast<int>(Caption::Label6_1)], "1280");
        v.focusBox(T::Text3_1);
        EXPECT_EQ(v.captions[static_cast<int>(Caption::Label6_1)], "1024");
    }
}

TEST_F(Form2Test, ChosenFolderGoesIntoTheBoxAndTheMascot) {
    f.FOLDER = pics + "/";
    load();
    const std::string other = dir.folder("other", {"x.gif"});
    world.dialogs.folderAnswers.push_back(other);
    logic.Command1_Click();
    ASSERT_EQ(world.dialogs.folderRequests.size(), 1u);
    EXPECT_EQ(world.dialogs.folderRequests[0].title, "絵の置き場所を指定して下さい");
    // The browse dialog gets the folder without its trailing slash, and the answer has one added
    // before it goes into the box and the mascot.
    EXPECT_EQ(world.dialogs.folderRequests[0].folder, pics);
    EXPECT_EQ(world.dialogs.folderRequests[0].owner, view.handle());
    EXPECT_EQ(view.text(T::Text2_0), other + "/");
    EXPECT_EQ(f.FOLDER, other + "/");
    EXPECT_EQ(caption(Caption::Label3), "１個の絵があります");

    // Cancel in the browse dialog changes nothing; the next one starts from the choice.
    view.type(T::Text2_0, pics);
    // No answer is queued, so the fake acts as cancelled. Browsing starts from the mascot's folder
    // and not from the text in the box, which is why `other` is passed although the box shows
    // `pics`.
    logic.Command1_Click();
    EXPECT_EQ(world.dialogs.folderRequests[1].folder, other);
    EXPECT_EQ(view.text(T::Text2_0), pics);
    EXPECT_EQ(f.FOLDER, other + "/");

    // Cancel in the settings dialog keeps the choice in the mascot, not in the file.
    logic.Command2_Click(1);
    EXPECT_EQ(f.FOLDER, other + "/");
    EXPECT_EQ(key("auto change folder"), "");
}

// A trailing slash is cut except from the root, which would have nothing left. A missing folder or
// a relative path is not passed on.
TEST_F(Form2Test, BrowseStartsFromAnExistingFolderOnly) {
    struct Case {
        std::string initial, passed;
    } cases[] = {{"/", "/"}, {pics, pics}, {pics + "/", pics}, {dir.path() + "/nothing", ""},
                 {"", ""},   {"pics", ""}};
    for (const Case& c : cases) {
        world.dialogs.folderAnswers.push_back("/");
        EXPECT_EQ(Browse_Folder(f, 7, "t", c.initial), "/");
        EXPECT_EQ(world.dialogs.folderRequests.back().folder, c.passed) << c.initial;
    }
    // The loop has used up its queued answers, so this call is a cancelled dialog and yields no
    // folder.
    EXPECT_EQ(Browse_Folder(f, 7, "t", pics), "");
}

TEST(FullWidthDigits, EveryDigitWidened) {
    EXPECT_EQ(FullWidthDigits(12), "１２");
    // Holds all ten digits and still fits a 32-bit int.
    EXPECT_EQ(FullWidthDigits(1234567890), "１２３４５６７８９０");
}

}  // namespace
}  // namespace zuna

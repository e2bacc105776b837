/*
 * Calls the picture's mouse handlers directly and checks the drag, the popup menu and closing on
 * the fake window. A left press stores the grabbed point, and moves with the left button then
 * shift window and home by the difference from it, so a press has to come before a move. The right
 * button acts on release, and its menu choice comes from a queue set beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fake/fakes.h"
#include "mascot/behaviour/mouse.h"
#include "state/form1.h"

namespace zuna {
namespace {

struct MouseTest : ::testing::Test {
    fake::FakeWorld w;
    Form1 f{w.platform()};

    MouseTest() {
        w.window.leftPx = 100;
        w.window.topPx = 100;
        w.window.widthPx = 40;
        w.window.heightPx = 58;
        w.window.visible = true;
        f.OX = 1500;
        f.OY = 1500;
    }
};

TEST_F(MouseTest, DragKeepsTheGrabbedPointUnderTheCursorAndMovesTheHome) {
    Pic_MouseDown(f, 1, 0, 10, 20);
    // The cursor is 3 px right of and 2 px above the grabbed point, so the window goes from 100,
    // 100 to 103, 98.
    Pic_MouseMove(f, 1, 0, 13, 18);
    EXPECT_EQ(w.window.leftPx, 103);
    EXPECT_EQ(w.window.topPx, 98);
    EXPECT_EQ(f.OX, 103 * 15);
    EXPECT_EQ(f.OY, 98 * 15);

    // The picture moved with the window: the same point of it needs no further move.
    Pic_MouseMove(f, 1, 0, 10, 20);
    EXPECT_EQ(w.window.leftPx, 103);
    EXPECT_EQ(w.window.topPx, 98);
}

TEST_F(MouseTest, OnlyTheLeftButtonAloneDrags) {
    Pic_MouseDown(f, 1, 0, 10, 20);
    // The value is a set of bits, 1 left, 2 right and 4 middle, so 3 and 5 include the left button
    // and still must not drag.
    for (int16_t buttons : {0, 2, 3, 4, 5}) Pic_MouseMove(f, buttons, 0, 30, 40);
    EXPECT_EQ(w.window.moves, 0);
    EXPECT_EQ(f.OX, 1500);
    EXPECT_EQ(f.OY, 1500);
}

TEST_F(MouseTest, LeftPressRecordsThePointRoundedHalfToEven) {
    Pic_MouseDown(f, 1, 0, 10.5f, 11.5f);
    EXPECT_EQ(f.DRAG_X, 10);
    EXPECT_EQ(f.DRAG_Y, 12);
    // Neither a right press nor a left release may overwrite the grabbed point.
    Pic_MouseDown(f, 2, 0, 30, 30);
    Pic_MouseUp(f, 1, 0, 30, 30);
    EXPECT_EQ(f.DRAG_X, 10);
    EXPECT_EQ(f.DRAG_Y, 12);
    EXPECT_TRUE(w.menu.shown.empty());
    EXPECT_TRUE(w.window.log.empty());
}

TEST_F(MouseTest, RightReleaseInBlinkModePausesItAndOpensTheMenu) {
    f.MOVE_MODE = 5;
    int modeWhileOpen = -1;
    // The mode is read while the menu is open, which shows that the pause comes before the popup
    // and not after it.
    w.menu.onPopup = [&] { modeWhileOpen = f.MOVE_MODE; };
    Pic_MouseUp(f, 2, 0, 5, 5);
    ASSERT_EQ(w.menu.shown.size(), 1u);
    EXPECT_EQ(modeWhileOpen, 0);
    EXPECT_EQ(w.menu.shown[0].size(), f.menu_popup.size());
    EXPECT_EQ(w.menu.shown[0][14].caption, "こそこそ");
    EXPECT_EQ(f.MOVE_MODE, 0);  // dismissed: stays paused
    EXPECT_EQ(w.timer1.intervalSets, 0);
}

TEST_F(MouseTest, RightReleaseInOtherModesKeepsTheMode) {
    f.MOVE_MODE = 3;
    Pic_MouseUp(f, 2, 0, 5, 5);
    EXPECT_EQ(w.menu.shown.size(), 1u);
    EXPECT_EQ(f.MOVE_MODE, 3);
}

TEST_F(MouseTest, TheChosenItemIsCarriedOut) {
    // The choice is an index into the menu, looked up by caption.
    w.menu.choices = {menu_inx(f, "最小化")};
    Pic_MouseUp(f, 2, 0, 5, 5);
    EXPECT_TRUE(w.window.minimized);
}

TEST_F(MouseTest, DoubleClickClosesThroughTheClosingProcedure) {
    bool closing = false;
    w.window.onClose = [&] { closing = true; };
    Pic_DblClick(f);
    EXPECT_TRUE(closing);
    EXPECT_TRUE(w.window.closed);
}

}  // namespace
}  // namespace zuna

// The mascot's popup menu on the real toolkit: the item chosen comes back, and a menu that the
// program's own deactivation closes in the moment it opens opens again, while one the user
// leaves open for another program stays closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "host/qt/qt_popup_menu.h"

namespace {

const std::vector<zuna::MenuItem> kItems = {{"ｺｿｺｿ"}, {"-"}, {"設定"}, {"終了"}};

QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void deactivate() {
    QEvent e(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &e);
}

// Picks the item with that caption in the open menu, as Return on it does; nothing when no menu
// is open.
void choose(const char* caption) {
    QMenu* menu = openMenu();
    if (!menu) return;
    for (QAction* a : menu->actions())
        if (a->text() == QString::fromUtf8(caption)) menu->setActiveAction(a);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &key);
}

class PopupMenuTest : public ::testing::Test {
protected:
    QWidget owner;
    zuna::qt::QtPopupMenu menu{&owner};
    QObject timers;  // a case's timers end with it

    void at(int ms, void (*what)()) { QTimer::singleShot(ms, &timers, what); }
    // Ends a menu that nothing chose, so that a failing case cannot hang the run.
    void SetUp() override {
        at(3000, [] {
            if (QMenu* m = openMenu()) m->close();
        });
    }
};

TEST_F(PopupMenuTest, TheChosenItemComesBack) {
    at(50, [] { choose("設定"); });
    EXPECT_EQ(menu.popup(kItems), 2);
}

TEST_F(PopupMenuTest, AMenuClosedByTheDeactivationAsItOpensOpensAgain) {
    at(20, [] {
        ASSERT_NE(openMenu(), nullptr);
        deactivate();
    });
    at(200, [] { choose("終了"); });
    EXPECT_EQ(menu.popup(kItems), 3);
}

TEST_F(PopupMenuTest, AMenuClosedByEscapeAsTheProgramBecomesActiveStaysClosed) {
    // The menu's own keyboard grab makes the program active; a quick Escape still ends it.
    static bool reopened;
    reopened = false;
    at(20, [] {
        QEvent activate(QEvent::ApplicationActivate);
        QCoreApplication::sendEvent(qApp, &activate);
        QApplicationStateChangeEvent change(Qt::ApplicationActive);
        QCoreApplication::sendEvent(qApp, &change);
    });
    at(60, [] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        if (QMenu* m = openMenu()) QCoreApplication::sendEvent(m, &key);
    });
    at(400, [] {
        reopened = openMenu() != nullptr;
        if (QMenu* m = openMenu()) m->close();
    });
    EXPECT_EQ(menu.popup(kItems), -1);
    EXPECT_FALSE(reopened);
}

TEST_F(PopupMenuTest, AMenuLeftOpenForAnotherProgramStaysClosed) {
    at(600, [] { deactivate(); });
    at(900, [] { choose("終了"); });
    EXPECT_EQ(menu.popup(kItems), -1);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

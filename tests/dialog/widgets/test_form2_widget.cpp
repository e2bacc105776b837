// The dialog's window on Qt's offscreen platform: controls found by name, typed into and
// clicked, the settings file and the mascot read back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <map>
#include <string_view>

#include "dialog/widgets/form2_host.h"
#include "dialog/widgets/form2_layout.h"
#include "host/fake/fakes.h"
#include "ini/IniFile.h"
#include "state/form1.h"
#include "temp_dir.h"

namespace zuna {
namespace {

class Form2WidgetTest : public ::testing::Test {
protected:
    Form2WidgetTest() {
        world.sys.exe = dir.path() + "/zuna";
        world.window.caption_ = "ズナ1";
        f.TMR_M = 30;
        f.TMR_MIN = 5;
        f.TMR2_M = 5;
        f.FOLDER = dir.folder("pics", {"a.gif"});
        f.AUTO_MIN = 10;
        f.MOVE_MODE = 3;
        f.MOV_KORE_DX = 30;
        f.MOV_KORE_SP = 5;
        f.MOV_BURU_DXY = 10;
        f.MOV_KURU_R = 10;
        f.MOV_TEN_S = 0.5f;
    }
    ~Form2WidgetTest() override {
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Form2& open() {
        host->showDialog(false);
        Form2* d = host->dialog();
        if (!d) throw std::runtime_error("no dialog");
        return *d;
    }
    template <typename W>
    W* find(const char* name) {
        Form2* d = host->dialog();
        W* w = d ? d->findChild<W*>(name) : nullptr;
        if (!w) throw std::runtime_error(std::string("no control ") + name);
        return w;
    }
    void type(const char* name, const char* text) {
        QLineEdit* e = find<QLineEdit>(name);
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(text));
    }
    QColor base(const char* name) { return find<QLineEdit>(name)->palette().color(QPalette::Base); }
    std::string key(const std::string& k) {
        return IniFile::read(dir.path() + "/zuna.ini", "ズナ1", k);
    }

    test::TempDir dir;
    fake::FakeWorld world;
    Form1 f{world.platform()};
    std::unique_ptr<Form2Host> host = std::make_unique<Form2Host>(f);
};

TEST_F(Form2WidgetTest, ControlsStandWhereTheTwipsSay) {
    Form2& d = open();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("設定"));
    EXPECT_EQ(d.size(), QSize(285, 399));
    // Every control shows, the link at the bottom included.
    for (const char* name : {"Lab_URL", "Img_HAN", "Cmd_EX_1", "Command2_1"}) {
        const QWidget* w = d.findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        const QPoint at = w->mapTo(&d, QPoint(0, 0));
        EXPECT_LE(at.y() + w->height(), d.height()) << name;
        EXPECT_LT(at.x(), d.width()) << name;
    }
    const Qt::WindowFlags flags = d.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(d.isModal());

    EXPECT_EQ(find<QLineEdit>("Text1_0")->geometry(), QRect(34, 31, 22, 18));
    EXPECT_EQ(find<QScrollBar>("VScroll1")->geometry(), QRect(257, 120, 27, 183));
    // An indented row stands in its frame.
    QLineEdit* width = find<QLineEdit>("Text3_0");
    EXPECT_EQ(width->parentWidget(), find<QGroupBox>("Frame1"));
    EXPECT_EQ(width->geometry(), QRect(96, 14, 32, 18));
    EXPECT_EQ(find<QPushButton>("Cmd_EX_1")->text(), QString::fromUtf8("ハエのたかるﾃﾞｽｸﾄｯﾌﾟ"));
    EXPECT_EQ(find<QLineEdit>("Text1_0")->toolTip(), QString::fromUtf8("“*”で毎時"));
    EXPECT_EQ(find<QCheckBox>("Chk_TOP")->toolTip(), QString::fromUtf8("いつも手前に表示します"));
    EXPECT_DOUBLE_EQ(find<QLabel>("Label3")->font().pointSizeF(), 7.8);
    EXPECT_DOUBLE_EQ(find<QLabel>("Lab_URL")->font().pointSizeF(), 7.2);

    // Japanese captions find their glyphs through the gothic fallback.
    QLabel* sentence = find<QLabel>("Label2_1");
    const QFontMetrics fm(sentence->font());
    for (QChar c : sentence->text()) EXPECT_TRUE(fm.inFont(c)) << c.unicode();
    EXPECT_EQ(sentence->text(), QString::fromUtf8("マウスが　  　分間止まっていると表示"));
}

// The rows are what the dialog shows: each control once, in its frame at its twips (the on-top
// row grown about its middle), stacked in the rows' order; nothing built after moves one.
TEST_F(Form2WidgetTest, EveryRowStandsAsItSays) {
    Form2& d = open();
    const double tx = f.TPPX(), ty = f.TPPY();
    std::map<const QWidget*, int> lastRow;  // per parent, the row of the last control seen
    for (int i = 0; i < kForm2ControlCount; ++i) {
        const Form2Control& c = kForm2Controls[i];
        SCOPED_TRACE(c.name);
        const QList<QWidget*> named = d.findChildren<QWidget*>(c.name);
        ASSERT_EQ(named.size(), 1);
        const QWidget* w = named.front();
        EXPECT_EQ(w->parentWidget(), c.parent ? d.findChild<QWidget*>(c.parent) : &d);
        const QRect at(qRound(c.at.left / tx), qRound(c.at.top / ty), qRound(c.at.width / tx),
                       qRound(c.at.height / ty));
        if (std::string_view(c.name) == "Chk_TOP") {
            EXPECT_NEAR(w->geometry().center().y(), at.center().y(), 1);
        } else {
            EXPECT_EQ(w->geometry(), at);
        }
        const QObjectList& siblings = w->parentWidget()->children();
        const auto it = lastRow.find(w->parentWidget());
        if (it != lastRow.end()) {
            EXPECT_GT(siblings.indexOf(w),
                      siblings.indexOf(d.findChild<QWidget*>(kForm2Controls[it->second].name)));
        }
        lastRow[w->parentWidget()] = i;
    }
}

TEST_F(Form2WidgetTest, TypedMinuteIsRewrittenAndCommitted) {
    open();
    EXPECT_EQ(find<QLineEdit>("Text1_0")->text(), "0");
    EXPECT_EQ(base("Text1_0"), QColor(255, 255, 255));
    EXPECT_EQ(base("Text1_1"), QColor(192, 192, 192));
    EXPECT_EQ(base("Text2_0"), QColor(255, 255, 255));
    EXPECT_EQ(find<QLabel>("Label4_4")->text(), QString::fromUtf8("■ぶるぶる"));
    EXPECT_EQ(find<QLabel>("Label3")->text(), QString::fromUtf8("１個の絵があります"));

    type("Text1_1", "07");
    EXPECT_EQ(find<QLineEdit>("Text1_1")->text(), "7");
    EXPECT_EQ(find<QScrollBar>("VScroll1")->value(), 7);
    EXPECT_EQ(find<QLabel>("Label6_1")->text(), "59");
    EXPECT_EQ(base("Text1_1"), QColor(255, 255, 255));
    EXPECT_EQ(base("Text1_0"), QColor(192, 192, 192));

    find<QPushButton>("Command2_0")->click();
    EXPECT_EQ(host->dialog(), nullptr);
    EXPECT_EQ(key("set M"), "7");
    EXPECT_EQ(f.TMR_M, 7);
    EXPECT_EQ(key("set H"), "0");
    EXPECT_EQ(key("tens"), "0.5");
}

TEST_F(Form2WidgetTest, RefusedHourKeepsTheDialogOpen) {
    open();
    type("Text1_0", "24");
    EXPECT_EQ(base("Text1_0"), QColor(255, 255, 0));
    type("Text1_3", "9");
    EXPECT_EQ(base("Text1_0"), QColor(192, 192, 0));
    find<QPushButton>("Command2_0")->click();
    Form2* d = host->dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->focusWidget(), find<QLineEdit>("Text1_0"));
    EXPECT_EQ(base("Text1_0"), QColor(255, 255, 0));
    EXPECT_EQ(find<QLabel>("Label6_0")->text(), "*");
    EXPECT_EQ(key("set H"), "");
}

TEST_F(Form2WidgetTest, TheSameTextTypedAgainIsJudgedAgain) {
    // Width and height both 0: the width is refused. A height of 5 leaves it refused until
    // the width is typed again, even as the 0 it holds.
    f.MOV_KORE_DX = 0;
    f.MOV_KORE_DY = 20;
    open();
    EXPECT_EQ(base("Text3_0"), QColor(192, 192, 192));
    type("Text3_1", "0");
    EXPECT_EQ(base("Text3_0"), QColor(192, 192, 0));
    type("Text3_1", "5");
    find<QPushButton>("Command2_0")->click();
    ASSERT_NE(host->dialog(), nullptr);
    EXPECT_EQ(base("Text3_0"), QColor(255, 255, 0));
    type("Text3_0", "0");
    EXPECT_EQ(find<QLineEdit>("Text3_0")->text(), "0");
    EXPECT_EQ(base("Text3_0"), QColor(255, 255, 255));
    // A text the program sets to what the box holds is no change.
    find<QScrollBar>("VScroll1")->setValue(0);
    EXPECT_EQ(base("Text3_0"), QColor(255, 255, 255));
    find<QPushButton>("Command2_0")->click();
    EXPECT_EQ(host->dialog(), nullptr);
    EXPECT_EQ(key("koredx"), "0");
    EXPECT_EQ(key("koredy"), "5");
}

TEST_F(Form2WidgetTest, ThumbWritesTheHour) {
    open();
    QScrollBar* bar = find<QScrollBar>("VScroll1");
    EXPECT_TRUE(bar->isEnabled());
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(find<QLineEdit>("Text1_0")->text(), "*");
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(find<QLineEdit>("Text1_0")->text(), "0");
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(find<QLineEdit>("Text1_0")->text(), "10");
}

TEST_F(Form2WidgetTest, CancelPutsTheShakeBackAndSavesThePosition) {
    Form2& d = open();
    type("Text3_3", "30");
    EXPECT_EQ(f.MOV_BURU_DXY, 30);
    d.move(100, 50);
    find<QPushButton>("Command2_1")->click();
    EXPECT_EQ(f.MOV_BURU_DXY, 10);
    EXPECT_EQ(key("sleft"), "1500");
    EXPECT_EQ(key("stop"), "750");
    EXPECT_EQ(key("burudxy"), "");

    open();
    EXPECT_EQ(host->dialog()->pos(), QPoint(100, 50));
}

TEST_F(Form2WidgetTest, UncheckedOnTopIsAppliedToTheMascot) {
    open();
    QCheckBox* top = find<QCheckBox>("Chk_TOP");
    EXPECT_TRUE(top->isChecked());
    top->click();
    find<QPushButton>("Command2_0")->click();
    EXPECT_FALSE(world.window.topmost);
    EXPECT_EQ(world.window.log.back(), "topmost 0");
    EXPECT_EQ(key("topmost"), "0");
}

TEST_F(Form2WidgetTest, ShowingAnOpenDialogOnlyFocusesTheFolder) {
    open();
    type("Text3_4", "40");
    host->showDialog(true);
    Form2* d = host->dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(find<QLineEdit>("Text3_4")->text(), "40");
    EXPECT_EQ(d->focusWidget(), find<QLineEdit>("Text2_0"));
    EXPECT_EQ(d->logic().ACTIVE_FIELD, 10);  // the folder never takes the scroll bar

    host->closeDialog();
    EXPECT_EQ(host->dialog(), nullptr);
    EXPECT_EQ(key("sleft"), "0");
    EXPECT_EQ(f.MOV_KURU_R, 40);  // a close commits nothing and puts nothing back
    EXPECT_EQ(key("kurur"), "");
}

TEST_F(Form2WidgetTest, ChosenFolderIsCountedAtOnce) {
    open();
    const std::string other = dir.folder("other", {"a.bmp", "b.gif", "c.jpg"});
    world.dialogs.folderAnswers.push_back(other);
    find<QPushButton>("Command1")->click();
    EXPECT_EQ(find<QLineEdit>("Text2_0")->text().toStdString(), other + "/");
    EXPECT_EQ(find<QLabel>("Label3")->text(), QString::fromUtf8("３個の絵があります"));
    EXPECT_EQ(f.FOLDER, other + "/");
}

// Values typed key by key into the real boxes, through the canonical rewrite that follows
// each key, and what OK makes of them.
struct TypedCase {
    const char* box;
    const char* typed;
    const char* shown;  // the box's text after the last key
    const char* key;    // the settings key OK writes; nullptr when OK must refuse
    const char* stored;
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.box << " typed " << c.typed;
}

class Form2TypedTest : public Form2WidgetTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(Form2TypedTest, TypedTextSurvivesTheRewrite) {
    const TypedCase& c = GetParam();
    open();
    type(c.box, c.typed);
    QLineEdit* box = find<QLineEdit>(c.box);
    EXPECT_EQ(box->text().toStdString(), c.shown);
    find<QPushButton>("Command2_0")->click();
    if (!c.key) {
        ASSERT_NE(host->dialog(), nullptr);
        EXPECT_EQ(host->dialog()->focusWidget(), box);
        EXPECT_EQ(base(c.box), QColor(255, 255, 0));
        return;
    }
    EXPECT_EQ(host->dialog(), nullptr);
    EXPECT_EQ(key(c.key), c.stored);
}

INSTANTIATE_TEST_SUITE_P(KeyByKey, Form2TypedTest,
                         ::testing::Values(TypedCase{"Text1_2", "1.25", "1.25", "set min", "1.25"},
                                           TypedCase{"Text1_2", "10.5", "10.5", "set min", "10.5"},
                                           TypedCase{"Text1_2", "2.5", "2.5", "set min", "2.5"},
                                           TypedCase{"Text1_2", "0.25", "0.25", "set min", "0.25"},
                                           TypedCase{"Text1_2", "5", "5.0", "set min", "5.0"},
                                           TypedCase{"Text3_5", "10.5", "10.5", nullptr, nullptr},
                                           TypedCase{"Text3_5", "2.5", "2.5", "tens", "2.5"},
                                           TypedCase{"Text3_5", "0.25", "0.25", "tens", "0.25"},
                                           TypedCase{"Text1_1", "07", "7", "set M", "7"},
                                           TypedCase{"Text1_0", "*", "*", "set H", "-1"}));

TEST_F(Form2WidgetTest, RewriteSelectsOnlyTheAddedTail) {
    open();
    QLineEdit* duration = find<QLineEdit>("Text1_2");
    type("Text1_2", "1");
    EXPECT_EQ(duration->text(), "1.0");
    EXPECT_EQ(duration->selectedText(), ".0");
    EXPECT_EQ(duration->cursorPosition(), 1);
    EXPECT_EQ(f.TMR_MIN, 5);  // nothing is committed before OK
    // A rewrite the program makes (the thumb) leaves no selection behind.
    find<QScrollBar>("VScroll1")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(duration->text(), "1.1");
    EXPECT_FALSE(duration->hasSelectedText());

    // The blink period typed as 10.5 is refused; the mascot keeps the last accepted period.
    type("Text3_5", "10.5");
    EXPECT_FLOAT_EQ(f.MOV_TEN_S, 10.0f);
    // Set whole while its position differs, 0.25 takes the canonical form of position 2.
    find<QLineEdit>("Text3_5")->setText("0.25");
    EXPECT_EQ(find<QLineEdit>("Text3_5")->text(), "0.2");
}

TEST_F(Form2WidgetTest, EscapeIsCancel) {
    open();
    type("Text3_3", "30");
    EXPECT_EQ(f.MOV_BURU_DXY, 30);
    QTest::keyClick(find<QLineEdit>("Text3_3"), Qt::Key_Escape);
    EXPECT_EQ(host->dialog(), nullptr);
    EXPECT_EQ(f.MOV_BURU_DXY, 10);
    EXPECT_EQ(key("sleft"), "0");
    EXPECT_EQ(key("burudxy"), "");
}

TEST_F(Form2WidgetTest, FramesAndRowsShowWhole) {
    open();
    // The on-top row is grown about its middle to the check box's own height.
    QCheckBox* top = find<QCheckBox>("Chk_TOP");
    EXPECT_GE(top->height(), top->sizeHint().height());
    EXPECT_NEAR(top->geometry().center().y(), QRect(10, 91, 118, 12).center().y(), 1);
    // Each frame's caption fits inside the frame, and the first row below it stands clear of
    // the caption band whose middle the border runs through.
    for (const char* name : {"Frame1", "Frame2", "Frame3"}) {
        QGroupBox* frame = find<QGroupBox>(name);
        const QFontMetrics fm(frame->font());
        EXPECT_LT(fm.height() / 2 + fm.horizontalAdvance(frame->title()) + 4, frame->width())
            << name;
        for (QWidget* w : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            EXPECT_GT(w->y(), fm.height() / 2) << name << " " << w->objectName().toStdString();
    }
}

}  // namespace
}  // namespace zuna

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The examples' glue on the dialog's window, on Qt's offscreen platform: the link's address
// and colour, the version picture and its tooltip, and what their clicks start.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <cstdio>

#include "dialog/logic/form2_examples.h"
#include "dialog/widgets/form2_examples_widget.h"
#include "dialog/widgets/form2_host.h"
#include "host/fake/fakes.h"
#include "log_capture.h"
#include "state/form1.h"
#include "temp_dir.h"

namespace zuna {
namespace {

// Runs the real dialog window over a fake world: clicks on its labels end up in lists of opened
// addresses and started programs, which the tests read instead of anything being launched.
class ExamplesWidgetTest : public ::testing::Test {
protected:
    ExamplesWidgetTest() {
        world.sys.exe = dir.path() + "/zuna";
        world.window.caption_ = "ズナ1";
        f.TMR_MIN = 5;
        f.TMR2_M = 5;
        f.FOLDER = dir.folder("pics", {"a.gif"});
        f.AUTO_MIN = 10;
        f.MOV_KORE_DX = 30;
        f.MOV_KORE_SP = 5;
        f.MOV_BURU_DXY = 10;
        f.MOV_KURU_R = 10;
        f.MOV_TEN_S = 0.5f;
        // The picture has to lie beside the executable before a dialog opens. Its odd size lets a
        // test see that it is shown unscaled.
        QImage han(12, 15, QImage::Format_RGB32);
        han.fill(Qt::red);
        han.save(QString::fromStdString(dir.path() + "/han.png"));
        // The hook runs for each dialog the host creates, so it has to be set before the first one
        // opens, and a reopened dialog gets its link and picture anew.
        host->onCreate = [this](Form2& d) { InstallExamples(f, d); };
    }
    // No event loop runs here, so a dialog waiting for deferred deletion would stay. It is deleted
    // now, while the mascot and the world it uses still exist.
    ~ExamplesWidgetTest() override {
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Form2& open() {
        host->showDialog(false);
        Form2* d = host->dialog();
        // Throws because GoogleTest's fatal assertions work only in functions returning void; the
        // exception fails the test.
        if (!d) throw std::runtime_error("no dialog");
        return *d;
    }
    static QColor ink(QLabel* l) { return l->palette().color(QPalette::WindowText); }

    test::TempDir dir;
    fake::FakeWorld world;
    Form1 f{world.platform()};
    std::unique_ptr<Form2Host> host = std::make_unique<Form2Host>(f);
};

TEST_F(ExamplesWidgetTest, LinkOpensItsAddressRedUntilTheDialogCloses) {
    Form2& d = open();
    QLabel* link = d.labURL();
    // A short folder's path shows whole, as a path.
    const std::string path = ReadableAddress(HomeUrl(f));
    EXPECT_EQ(path, dir.path() + "/README.txt");
    EXPECT_EQ(link->text().toStdString(), path);
    EXPECT_EQ(link->toolTip().toStdString(), HomeUrlTip() + "\n" + path);
    EXPECT_EQ(ink(link), QColor(0, 0, 255));

    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(ink(link), QColor(255, 0, 0));
    EXPECT_EQ(world.sys.opened, std::vector<std::string>{HomeUrl(f)});

    // Cancel closes the dialog, and the next line carries out its pending deletion. The link
    // opened afterwards belongs to a new dialog, so the red is not remembered.
    d.logic().Command2_Click(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ink(open().labURL()), QColor(0, 0, 255));
}

TEST_F(ExamplesWidgetTest, ALongJapaneseFolderShowsDecodedAndCutInTheMiddle) {
    // The angle brackets are part of a folder's name, to show that the label does not read them as
    // markup.
    const std::string folder = dir.path() + "/ズナの家/とても長い名前のフォルダ/<b>もう一つ</b>";
    world.sys.exe = folder + "/zuna";
    Form2& d = open();
    QLabel* link = d.labURL();
    const QString shown = link->text();
    // The path, not its address; cut in the middle so that both ends show, and short of the
    // dialog's right edge by the label's margin on the left.
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(dir.path().substr(0, 5))))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8("</b>/README.txt"))) << shown.toStdString();
    // U+2026 is the ellipsis that stands for the part cut out.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(QFontMetrics(link->font()).horizontalAdvance(shown), d.width() - 2 * link->x());
    // The name of a folder is no markup.
    EXPECT_EQ(link->textFormat(), Qt::PlainText);
    EXPECT_EQ(link->toolTip().toStdString(), HomeUrlTip() + "\n" + folder + "/README.txt");

    QTest::mouseClick(link, Qt::LeftButton);
    // The click opens the full address, however short the label is cut.
    EXPECT_EQ(world.sys.opened, std::vector<std::string>{HomeUrl(f)});
    // The address is percent-encoded UTF-8: ズ is the bytes E3 82 BA, ナ is E3 83 8A and の is E3 81
    // AE.
    EXPECT_NE(HomeUrl(f).find("/%E3%82%BA%E3%83%8A%E3%81%AE"), std::string::npos);
}

TEST_F(ExamplesWidgetTest, PictureShowsTheVersionAndOpensTheSettingsFile) {
    Form2& d = open();
    QLabel* han = d.imgHAN();
    ASSERT_FALSE(han->pixmap().isNull());
    EXPECT_EQ(han->pixmap().size(), QSize(12, 15));

    QTest::mouseMove(han, QPoint(5, 5));
    EXPECT_EQ(han->toolTip().toStdString(), "zuna Ver." + VersionText());

    QTest::mouseClick(han, Qt::LeftButton);
    ASSERT_EQ(world.sys.started.size(), 1u);
    EXPECT_EQ(world.sys.started[0].program, dir.path() + "/zuna-memo");
    // The settings file goes to the program as its single argument.
    EXPECT_EQ(world.sys.started[0].args, std::vector<std::string>{dir.path() + "/zuna.ini"});
}

TEST_F(ExamplesWidgetTest, AMissingVersionPictureLeavesItsPlaceEmptyAndIsLogged) {
    // Removed after the fixture wrote it and before the dialog opens, since opening is what loads
    // the picture.
    std::remove((dir.path() + "/han.png").c_str());
    // Has to exist before open(), or the message would be logged with nobody listening.
    const test::LogCapture log;
    Form2& d = open();
    EXPECT_TRUE(d.imgHAN()->pixmap().isNull());
    EXPECT_EQ(log.of("zuna.picture"),
              std::vector<std::string>{dir.path() +
                                       "/han.png cannot be loaded: the settings dialog shows no "
                                       "version picture"});
}

}  // namespace
}  // namespace zuna

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is built, so this has to come first; the
    // tests then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

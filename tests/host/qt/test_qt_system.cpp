// The process side of the mascot on Qt: what it could not do with other programs and folders
// is told once a kind, under its own logging category, without the arguments.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <string>
#include <vector>

#include "host/qt/qt_system.h"
#include "temp_dir.h"

namespace {

struct Told {
    std::string category;
    QtMsgType type;
    std::string text;
};
std::vector<Told>* told = nullptr;

void Keep(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (told)
        told->push_back({context.category ? context.category : "", type, message.toStdString()});
}

class QtSystemTest : public ::testing::Test {
protected:
    QtSystemTest() {
        told = &messages;
        previous = qInstallMessageHandler(Keep);
    }
    ~QtSystemTest() override {
        qInstallMessageHandler(previous);
        told = nullptr;
    }
    std::vector<Told> messages;
    QtMessageHandler previous;
    zuna::qt::QtSystem sys{"", false, "/opt/zuna/zuna"};
};

// The kinds keep their own count of one, whatever order they come in: the first failure of
// each is told, the later ones of the same kind not.
TEST_F(QtSystemTest, EachKindOfFailureIsToldOnceWithoutItsArguments) {
    const zuna::test::TempDir tmp;
    const std::string missing = tmp.file("no-such-program");
    const std::string here = sys.currentDir();
    int64_t pid = 7;
    EXPECT_FALSE(sys.startDetached(missing, {"--token=s3cr3t"}, pid));
    EXPECT_EQ(pid, 0);
    EXPECT_FALSE(sys.startDetached(missing + "-2", {"--token=s3cr3t"}));
    sys.setCurrentDir(tmp.file("gone"));
    sys.setCurrentDir(tmp.file("gone-too"));
    EXPECT_EQ(sys.currentDir(), here);
    EXPECT_FALSE(sys.shellOpen("http://[not an address"));
    EXPECT_FALSE(sys.shellOpen("https://user:s3cr3t@[bad"));
    EXPECT_FALSE(sys.startDetached("", {}));

    ASSERT_EQ(messages.size(), 3u);
    for (const Told& t : messages) {
        EXPECT_EQ(t.category, "zuna.process") << t.text;
        EXPECT_EQ(t.type, QtWarningMsg) << t.text;
        EXPECT_EQ(t.text.find("s3cr3t"), std::string::npos) << t.text;
    }
    EXPECT_EQ(messages[0].text, "could not start " + missing + ": No such file or directory");
    EXPECT_EQ(messages[1].text,
              "could not change to the folder " + tmp.file("gone") + ": No such file or directory");
    EXPECT_EQ(messages[2].text, "the desktop could not open a web address");
}

// Changing to a folder that is there is no failure, and an empty folder asks for no change.
TEST_F(QtSystemTest, ChangingToAFolderThatIsThereSaysNothing) {
    const zuna::test::TempDir tmp;
    const std::string here = sys.currentDir();
    sys.setCurrentDir("");
    EXPECT_EQ(sys.currentDir(), here);
    sys.setCurrentDir(tmp.path());
    char buf[4096];
    ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
    EXPECT_EQ(sys.currentDir(), std::string(buf));
    sys.setCurrentDir(here);
    EXPECT_EQ(sys.currentDir(), here);
    EXPECT_TRUE(messages.empty());
}

}  // namespace

/*
 * Checks the path helpers and the picture chooser against a fake platform, with real files in a
 * temporary folder where the disk matters. A fixture's FakeWorld gives its platform to a Form1,
 * and the tests then read back what the calls left in the fake: messages, dialog requests, the
 * current folder. Answers for the dialog are queued before a call; with none queued it ends as a
 * cancel. The remembered folder passes from call to call through zuna.ini, next to the fake
 * executable.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "host/fake/fakes.h"
#include "ini/IniFile.h"
#include "mascot/platform/paths.h"
#include "mascot/platform/pic_dialog.h"
#include "state/form1.h"
#include "testutil.h"

namespace zuna {
namespace {

class Paths : public ::testing::Test {
protected:
    fake::FakeWorld world;
    // Declared after world because it is initialized from it; members are built in order of
    // declaration.
    Form1 f{world.platform()};
};

TEST_F(Paths, DirOrName) {
    // The split falls at the last slash, which belongs to neither half: "/a.gif" has an empty
    // folder, not "/".
    struct Case {
        const char* path;
        const char* mode;
        const char* result;
    } cases[] = {
        {"/pics/a.gif", "D", "/pics"},
        {"/pics/a.gif", "F", "a.gif"},
        {"/pics/", "D", "/pics"},
        {"/pics/", "F", ""},
        {"a.gif", "D", ""},
        {"a.gif", "F", "a.gif"},
        {"/pics/a.gif", "d", "/pics"},
        {"/a.gif", "D", ""},
        {"", "F", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get_Dir_or_Name(f, c.path, c.mode), c.result) << c.path << " " << c.mode;
    EXPECT_TRUE(world.dialogs.messages.empty());
    // An unknown mode gives an empty result and one message naming it; the check above shows that
    // the table's modes, "d" included, gave none.
    EXPECT_EQ(Get_Dir_or_Name(f, "/pics/a.gif", "X"), "");
    ASSERT_EQ(world.dialogs.messages.size(), 1u);
    EXPECT_EQ(world.dialogs.messages[0].text, "Error Get_Dir_or_Name$/X");
}

TEST_F(Paths, FixPathTail) {
    EXPECT_EQ(Fix_Path_Tail("/pics", "+"), "/pics/");
    EXPECT_EQ(Fix_Path_Tail("/pics/", "+"), "/pics/");
    EXPECT_EQ(Fix_Path_Tail("/pics/", "-"), "/pics");
    EXPECT_EQ(Fix_Path_Tail("/pics", "-"), "/pics");
    EXPECT_EQ(Fix_Path_Tail("/pics", "?"), "/pics");
}

TEST_F(Paths, FileAndFolderChecks) {
    test::TempDir dir;
    test::WriteFile(dir.file("a.gif"), "x");
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    // A link to itself can't be resolved, so it must count as absent.
    ASSERT_EQ(::symlink("loop", dir.file("loop").c_str()), 0);
    EXPECT_TRUE(Exist_File(world.sys, dir.file("a.gif")));
    EXPECT_TRUE(Exist_File(world.sys, dir.file("sub")));
    EXPECT_FALSE(Exist_File(world.sys, dir.file("*.gif"))) << "names are literal, never patterns";
    EXPECT_FALSE(Exist_File(world.sys, dir.file("loop")));
    EXPECT_FALSE(Exist_File(world.sys, ""));
    EXPECT_TRUE(Exist_Folder(world.sys, dir.path()));
    EXPECT_TRUE(Exist_Folder(world.sys, dir.path() + "/"));
    EXPECT_TRUE(Exist_Folder(world.sys, "/"));
    EXPECT_FALSE(Exist_Folder(world.sys, dir.file("a.gif")));
    EXPECT_FALSE(Exist_Folder(world.sys, ""));
    world.sys.cwd = dir.path();
    // From here "sub" does resolve, so the refusal comes from the relative name and not from a
    // missing folder.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    EXPECT_FALSE(Exist_Folder(world.sys, "sub")) << "relative folders are refused";
}

class PicDialog : public ::testing::Test {
protected:
    void SetUp() override {
        world.sys.exe = dir.file("zuna");
        world.sys.cwd = "/home/user";
    }
    std::string ini() const { return dir.file("zuna.ini"); }
    test::TempDir dir;
    fake::FakeWorld world;
    Form1 f{world.platform()};
};

TEST_F(PicDialog, OpensInThePicturesFolderAndRemembersTheChoice) {
    test::WriteFile(dir.file("a.gif"), "x");
    f.FILE_NAM = dir.file("a.gif");
    world.dialogs.openFileAnswers.push_back("/art/b.jpg");
    EXPECT_EQ(Select_Pic_File(f), "/art/b.jpg");
    ASSERT_EQ(world.dialogs.openFileRequests.size(), 1u);
    const OpenFileRequest& r = world.dialogs.openFileRequests[0];
    EXPECT_EQ(r.folder, dir.path());
    EXPECT_EQ(r.title, "絵の選択");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].first, "ピクチャ(BMP/JPG/GIF)");
    EXPECT_EQ(r.filters[1].first, "全てのﾌｧｲﾙ(*.*)");
    EXPECT_EQ(r.filterIndex, 1);
    // Stored with its closing slash, while the folder handed to the dialog has none.
    EXPECT_EQ(IniFile::read(ini(), "zuna", "open folder"), "/art/");
    EXPECT_EQ(world.sys.cwd, "/home/user");
}

TEST_F(PicDialog, AMissingPictureOpensInTheRememberedFolderThenTheLastOne) {
    test::WriteFile(ini(), "[zuna]\nopen folder=/art/\n");
    f.FILE_NAM = "/gone/a.gif";
    EXPECT_EQ(Select_Pic_File(f), "");
    EXPECT_EQ(world.dialogs.openFileRequests.back().folder, "/art");
    EXPECT_EQ(IniFile::read(ini(), "zuna", "open folder"), "/art/") << "a cancel writes nothing";

    // Without any folder: the current one, and then the folder of the last choice.
    test::WriteFile(ini(), "");
    world.dialogs.openFileAnswers.push_back("/x/y/c.gif");
    int index = 0;
    EXPECT_EQ(Get_Open_File(f, 0, {}, "", "", index), "/x/y/c.gif");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(world.dialogs.openFileRequests.back().folder, "/home/user");
    // No answer is queued now; only the folder asked for matters, and it comes from the choice of
    // c.gif.
    Get_Open_File(f, 0, {}, "", "", index);
    EXPECT_EQ(world.dialogs.openFileRequests.back().folder, "/x/y");
}

}  // namespace
}  // namespace zuna

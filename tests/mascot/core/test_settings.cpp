/*
 * Checks how the INI_Read and INI_Write functions for the caption's section and the program's
 * section turn a call into text in a settings file on disk. The fixture joins a temporary folder,
 * a fake world and a Form1: the faked executable path decides the file and the program section,
 * the window caption decides the other section. Tests prepare the file as raw text or through the
 * writers, then compare its content with the dialogs and log lines recorded meanwhile. An unset
 * key is reported in a dialog, depending on dsp, whereas a file that can't be used is reported in
 * the log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/fake/fakes.h"
#include "ini/ini_test_dir.h"
#include "log_capture.h"
#include "mascot/core/settings.h"
#include "state/form1.h"

namespace zuna {
namespace {

using test::TempDir;
using testing::ReadText;
using testing::WriteText;

// A mascot whose executable lives in a fresh folder, so that its settings file is real.
struct SettingsTest : ::testing::Test {
    // This body runs after f has been built, so the path and the caption take effect because the
    // settings functions look them up when called.
    SettingsTest() {
        world.sys.exe = dir.file("Other");
        world.window.caption_ = "ズナ3";
    }
    // Has to match the executable path set in the constructor: its full name plus ".ini".
    std::string ini() const { return dir.file("Other.ini"); }

    TempDir dir;
    fake::FakeWorld world;
    // Comes after world because its initialiser calls world.platform(). Members are destroyed in
    // reverse order, so the mascot goes before the world it works on.
    Form1 f{world.platform()};
};

TEST(SettingsFile, FollowsTheExecutablesFolderAndName) {
    fake::FakeWorld world;
    Form1 f(world.platform());
    const struct {
        const char* exe;
        const char* file;
        const char* section;
    } cases[] = {
        {"/x/Other", "/x/Other.ini", "Other"},
        {"/opt/zuna/zuna", "/opt/zuna/zuna.ini", "zuna"},
        // The whole name: programs here have no extension to cut.
        {"/x/zuna.bin", "/x/zuna.bin.ini", "zuna.bin"},
        {"/opt/zuna-1.0/zuna-1.0", "/opt/zuna-1.0/zuna-1.0.ini", "zuna-1.0"},
        {"/zuna", "/zuna.ini", "zuna"},
        {"/x/.hidden", "/x/.hidden.ini", ".hidden"},
    };
    // One mascot serves the whole table while the path changes beneath it, so a file name
    // remembered from an earlier row would fail here.
    for (const auto& c : cases) {
        world.sys.exe = c.exe;
        EXPECT_EQ(SettingsFile(f), c.file) << c.exe;
        EXPECT_EQ(ExeName(f), c.section) << c.exe;
    }
}

TEST_F(SettingsTest, WritesGoToTheCaptionsSectionAndTheProgramSection) {
    INI_Write_CAP(f, "left", "1500");
    INI_Write_EXE(f, "open folder", "/home/u/pics/");
    // Written after [Other] exists, yet the new key must land at the end of the caption's own
    // section and not at the end of the file.
    INI_Write_CAP(f, "move", " 2");
    EXPECT_EQ(ReadText(ini()), "[ズナ3]\nleft=1500\nmove= 2\n[Other]\nopen folder=/home/u/pics/\n");
    // The file keeps the blank of " 2", but reading drops it; the key is found although its case
    // differs.
    EXPECT_EQ(INI_Read_CAP(f, "MOVE", 0), "2");
    EXPECT_EQ(INI_Read_EXE(f, "open folder", 0), "/home/u/pics/");

    // The section follows the caption at the time of the call.
    world.window.caption_ = "ズナ";
    // Section names are compared whole: "ズナ" must not pick up left=1500 from [ズナ3].
    EXPECT_EQ(INI_Read_CAP(f, "left", 0), "");
    EXPECT_TRUE(world.dialogs.messages.empty());
}

TEST_F(SettingsTest, TwoInstancesChangeOnlyTheirOwnSections) {
    WriteText(ini(), "[ズナ1]\r\nleft=1\r\ntop=2\r\n[ズナ3]\r\nleft=5\r\n");
    fake::FakeWorld other;
    // Sharing the executable path makes both mascots use one file, while the captions keep their
    // sections apart.
    other.sys.exe = world.sys.exe;
    other.window.caption_ = "ズナ1";
    Form1 g(other.platform());

    INI_Write_CAP(f, "left", "300");
    INI_Write_CAP(g, "top", "400");
    // The CRLF line ends and the untouched left=1 have to survive both writes.
    EXPECT_EQ(ReadText(ini()), "[ズナ1]\r\nleft=1\r\ntop=400\r\n[ズナ3]\r\nleft=300\r\n");
}

TEST_F(SettingsTest, MissingKeyWithDsp0SaysNothing) {
    EXPECT_EQ(INI_Read_CAP(f, "file", 0), "");
    EXPECT_TRUE(world.dialogs.messages.empty());
    EXPECT_FALSE(world.sys.ended);
}

TEST_F(SettingsTest, MissingOrEmptyKeyWithDsp1NamesFileSectionAndKey) {
    WriteText(ini(), "[ズナ3]\nset=\n");
    for (const char* item : {"file", "set"}) {
        // Cleared for each key so that the count of one below belongs to this read alone.
        world.dialogs.messages.clear();
        EXPECT_EQ(INI_Read_CAP(f, item, 1), "") << item;
        ASSERT_EQ(world.dialogs.messages.size(), 1u) << item;
        EXPECT_EQ(world.dialogs.messages[0].text,
                  "｢" + ini() + "｣ｾｸｼｮﾝ｢ズナ3｣ｱｲﾃﾑ｢" + item + "｣が未設定です。");
        EXPECT_EQ(world.dialogs.messages[0].title, "INI_Read");
    }
    EXPECT_FALSE(world.sys.ended);

    // Any other non-zero dsp shows the message too and goes on.
    world.dialogs.messages.clear();
    EXPECT_EQ(INI_Read_EXE(f, "open folder", 7), "");
    ASSERT_EQ(world.dialogs.messages.size(), 1u);
    EXPECT_EQ(world.dialogs.messages[0].text,
              "｢" + ini() + "｣ｾｸｼｮﾝ｢Other｣ｱｲﾃﾑ｢open folder｣が未設定です。");
}

TEST_F(SettingsTest, MissingKeyWithDsp2EndsTheProcessAfterTheMessage) {
    // The fake ends the process by throwing, which lets the test go on and look at what was
    // recorded before the end.
    EXPECT_THROW(INI_Read_CAP(f, "file", 2), fake::ProcessEnded);
    ASSERT_EQ(world.dialogs.messages.size(), 1u);
    EXPECT_EQ(world.dialogs.messages[0].title, "INI_Read");
    EXPECT_TRUE(world.sys.ended);
}

TEST_F(SettingsTest, PresentKeyWithDsp2ReadsWithoutAMessage) {
    // The key is in capitals here, so a case-sensitive lookup would show the message and end the
    // process.
    WriteText(ini(), "[ズナ3]\nFILE=/a/Tamo.gif\n");
    EXPECT_EQ(INI_Read_CAP(f, "file", 2), "/a/Tamo.gif");
    EXPECT_TRUE(world.dialogs.messages.empty());
}

TEST_F(SettingsTest, LongPathsReadBackWholeUpTo4096Bytes) {
    // A picture deep in folders with Japanese names: 100 characters, 301 bytes.
    std::string path = "/";
    for (int i = 0; i < 100; ++i) path += "絵";
    INI_Write_CAP(f, "file", path);
    EXPECT_EQ(INI_Read_CAP(f, "file", 0), path);

    // 1 + 4,094 + 3 = 4,098 bytes: the last character starts at byte 4,096 and would be split by
    // the limit, so 4,095 bytes come back.
    const std::string longer = "/" + std::string(4094, 'p') + "絵";
    INI_Write_CAP(f, "file", longer);
    EXPECT_EQ(ReadText(ini()), "[ズナ3]\nfile=" + longer + "\n") << "written whole";
    EXPECT_EQ(INI_Read_CAP(f, "file", 0), longer.substr(0, 4095))
        << "cut before the character that crosses byte 4,096";
}

TEST_F(SettingsTest, AFileTooLargeForSettingsIsToldOnceAndLeftAsItIs) {
    const test::LogCapture log;
    // Missing keys are no news (a refused write of an ordinary file is: the next test).
    WriteText(ini(), "[ズナ3]\nleft=1\n");
    EXPECT_EQ(INI_Read_CAP(f, "file", 0), "");
    EXPECT_TRUE(log.lines().empty());

    // Grows the file to one byte over 4 MiB, the smallest size that is too large. The section
    // stays at its start, so the empty reads below come from the size and not from a missing key.
    ASSERT_EQ(::truncate(ini().c_str(), (4 << 20) + 1), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(INI_Read_CAP(f, "left", 0), "");
        INI_Write_CAP(f, "left", "2");
        INI_Write_EXE(f, "open folder", "/p/");
    }
    const std::vector<test::LogLine>& logged = log.lines();
    // Nine calls, reads and writes in two sections, share one warning.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].type, QtWarningMsg);
    EXPECT_EQ(logged[0].category, "zuna.settings");
    EXPECT_NE(logged[0].text.find(ini() + " is larger than 4 MiB"), std::string::npos)
        << logged[0].text;
    // An unchanged size shows that the refused writes neither cut the file nor replaced it with a
    // short one.
    EXPECT_EQ(std::filesystem::file_size(ini()), (4u << 20) + 1);
    EXPECT_TRUE(world.dialogs.messages.empty());
}

TEST_F(SettingsTest, RefusedWriteShowsNoMessageAndIsLoggedOnce) {
    const test::LogCapture log;
    WriteText(ini(), "[ズナ3]\nleft=1\n");
    ASSERT_EQ(::chmod(ini().c_str(), 0444), 0);
    INI_Write_CAP(f, "left", "2");
    INI_Write_CAP(f, "file", "/home/someone/private/絵.gif");
    INI_Write_EXE(f, "open folder", "/home/someone/private/");
    EXPECT_EQ(INI_Read_CAP(f, "left", 0), "1");
    EXPECT_EQ(ReadText(ini()), "[ズナ3]\nleft=1\n");
    EXPECT_TRUE(world.dialogs.messages.empty());

    // The first refusal names the file, the key and the section; the values stay private.
    const std::vector<test::LogLine>& logged = log.lines();
    // Three writes to two sections were refused, but the first one speaks for them all.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].type, QtWarningMsg);
    EXPECT_EQ(logged[0].category, "zuna.settings");
    EXPECT_NE(logged[0].text.find(ini() + " refused the setting \"left\" of [ズナ3]"),
              std::string::npos)
        << logged[0].text;
    // The word occurs in the values of the second and third writes, so finding it would mean that
    // a user's path had reached the log.
    EXPECT_EQ(logged[0].text.find("private"), std::string::npos) << logged[0].text;

    // Made writable again, the file takes the next write, and nothing more is told.
    ASSERT_EQ(::chmod(ini().c_str(), 0644), 0);
    INI_Write_CAP(f, "left", "3");
    EXPECT_EQ(INI_Read_CAP(f, "left", 0), "3");
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace zuna

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "ini/IniFile.h"
#include "ini/ini_test_dir.h"
#include "settings_place/settings_place.h"

namespace zuna {
namespace {

using test::TempDir;
using testing::ReadText;
using testing::WriteText;

const char kAdminDefaults[] = "[ズナ1]\r\nmove= 0\r\nfile=/usr/share/pics/a.gif\r\n";

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// An installed program: its folder, perhaps a settings file beside it, and a user's home.
struct Place : ::testing::Test {
    Place() {
        ::mkdir(app().c_str(), 0755);
        ::mkdir(home().c_str(), 0755);
    }
    std::string app() const { return dir.file("app"); }
    std::string home() const { return dir.file("home"); }
    std::string config() const { return home() + "/.config"; }
    std::string choose(const std::string& exe = "zuna") {
        return ChooseSettingsFolder(app() + "/" + exe, config());
    }
    TempDir dir;
};

TEST(SettingsPlaceNames, WholeExecutableNameAndConfigurationBase) {
    EXPECT_EQ(ExeFileName("/opt/zuna/zuna"), "zuna");
    EXPECT_EQ(ExeFileName("/opt/zuna/zuna-1.0"), "zuna-1.0");
    EXPECT_EQ(ExeFileName("/x/zuna.bin"), "zuna.bin");
    EXPECT_EQ(ExeFileName("zuna"), "zuna");
    EXPECT_EQ(UserConfigBase("/xdg", "/home/u"), "/xdg");
    EXPECT_EQ(UserConfigBase("relative", "/home/u"), "/home/u/.config");
    EXPECT_EQ(UserConfigBase("", "/home/u"), "/home/u/.config");
    EXPECT_EQ(UserConfigBase(nullptr, "/home/u"), "/home/u/.config");
}

TEST_F(Place, AWritableProgramFolderKeepsTheSettingsBesideIt) {
    WriteText(app() + "/zuna.ini", kAdminDefaults);
    EXPECT_EQ(choose(), app());
    EXPECT_NE(::access(config().c_str(), F_OK), 0) << "no user folder is made";
}

// The folder choice and the writer's refusal follow one rule: a folder whose owner made it
// read-only is refused by the writer even for root, so the settings must not stay there.
TEST_F(Place, AReadOnlyProgramFolderSendsTheSettingsToTheUsersFolder) {
    ::chmod(app().c_str(), 0555);
    EXPECT_FALSE(IniFile::folderWritable(app()));
    const std::string folder = choose();
    EXPECT_EQ(folder, config() + "/zuna");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_TRUE(IniFile::write(folder + "/zuna.ini", "ズナ1", "left", "300"));
    EXPECT_EQ(ReadText(folder + "/zuna.ini"), "[ズナ1]\nleft=300\n");
}

TEST_F(Place, TheUsersFirstFileIsACopyOfTheAdministratorsDefaults) {
    struct Case {
        const char* exe;
        const char* beside;    // the file beside the program, null for none
        const char* user;      // the user's file before the start, null for none
        const char* expected;  // the user's file after it, null for none
    } cases[] = {
        {"zuna", kAdminDefaults, nullptr, kAdminDefaults},
        {"zuna", kAdminDefaults, "[ズナ1]\nmove= 3\n", "[ズナ1]\nmove= 3\n"},
        {"zuna", kAdminDefaults, "", ""},
        {"zuna", nullptr, nullptr, nullptr},
        {"zuna-1.0", "[zuna-1.0]\nopen folder=/srv/\n", nullptr, "[zuna-1.0]\nopen folder=/srv/\n"},
    };
    for (const auto& c : cases) {
        TempDir d;
        const std::string app = d.file("app"), base = d.file("cfg");
        ::mkdir(app.c_str(), 0755);
        const std::string name = std::string(c.exe) + ".ini";
        if (c.beside) {
            WriteText(app + "/" + name, c.beside);
            ::chmod((app + "/" + name).c_str(), 0444);
        }
        if (c.user) {
            ::mkdir(base.c_str(), 0700);
            ::mkdir((base + "/zuna").c_str(), 0700);
            WriteText(base + "/zuna/" + name, c.user);
        }
        ::chmod(app.c_str(), 0555);
        const std::string folder = ChooseSettingsFolder(app + "/" + c.exe, base);
        ASSERT_EQ(folder, base + "/zuna") << c.exe;
        const std::string mine = folder + "/" + name;
        if (!c.expected) {
            EXPECT_NE(::access(mine.c_str(), F_OK), 0) << c.exe;
            continue;
        }
        EXPECT_EQ(ReadText(mine), c.expected) << c.exe;
        // A copy of a read-only original is still the user's to write.
        EXPECT_TRUE(IniFile::write(mine, "ズナ2", "move", " 1")) << c.exe;
        EXPECT_EQ(ReadText(folder + "/" + name).rfind(c.expected, 0), 0u) << c.exe;
        // Later starts find the user's file and never copy again.
        EXPECT_EQ(ChooseSettingsFolder(app + "/" + c.exe, base), folder);
        EXPECT_NE(ReadText(mine).find("[ズナ2]"), std::string::npos) << c.exe;
    }
}

TEST_F(Place, OnlyARegularFileIsCopiedAndNothingIsReplaced) {
    const std::string from = app() + "/zuna.ini", to = home() + "/zuna.ini";
    // A FIFO in the administrator's place must neither block nor be copied.
    ASSERT_EQ(::mkfifo(from.c_str(), 0644), 0);
    EXPECT_FALSE(SeedSettingsFile(from, to));
    ::unlink(from.c_str());
    ::mkdir(from.c_str(), 0755);
    EXPECT_FALSE(SeedSettingsFile(from, to));
    ::rmdir(from.c_str());
    // A file larger than any settings file is left alone.
    WriteText(from, std::string((4u << 20) + 1, 'x'));
    EXPECT_FALSE(SeedSettingsFile(from, to));
    EXPECT_NE(::access(to.c_str(), F_OK), 0);

    WriteText(from, kAdminDefaults);
    // A link the user left in place of the file (even a dangling one) is theirs.
    ASSERT_EQ(::symlink("nowhere.ini", to.c_str()), 0);
    EXPECT_FALSE(SeedSettingsFile(from, to));
    ::unlink(to.c_str());
    EXPECT_TRUE(SeedSettingsFile(from, to));
    EXPECT_EQ(ReadText(to), kAdminDefaults);
    EXPECT_FALSE(SeedSettingsFile(from, to)) << "an existing file is never replaced";
    // Nothing but the copy is left in the folder.
    EXPECT_NE(::access((to + ".tmp." + std::to_string(::getpid()) + ".seed").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace zuna

// The settings file under faults: writers killed at random moments, many processes writing
// at once, and a file or folder made read-only under a running mascot.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/fake/fakes.h"
#include "ini/IniFile.h"
#include "ini/ini_test_dir.h"
#include "mascot/core/settings.h"
#include "state/form1.h"

namespace zuna {
namespace {

using test::TempDir;
using testing::ReadText;
using testing::WriteText;

std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Text of other programs and other mascots that every write must carry through.
const std::string kForeign =
    "; shared by every mascot\r\n[zuna]\r\nopen folder=/home/u/pics/\r\n\r\n[viewer]\r\nleft=1\r\n"
    "top=2\r\n";

// One write of a key.
struct Write {
    std::string section, key, value;
};

// ---- A file cut between CR and LF ----

// A last line ending in a lone CR (a CR LF file cut short, or one from an old Mac) reads
// with the CR in its text. A write that adds a line end after it must not turn that CR into
// part of the line end: the line would change, and a key it then spells would hide the key
// written below it.
TEST(IniFileFaults, ALastLineEndingInALoneCRKeepsItsMeaningAcrossAWrite) {
    const struct {
        const char* what;
        std::string text;
        Write write;
        std::string otherKey;  // in the write's section or "S": reads the same after
    } cases[] = {
        {"key added below it", "[S]\nk\r", {"S", "k", "v"}, ""},
        {"key added below it, CR LF file", "[S]\r\nj=1\r\nk\r", {"S", "k", "v"}, "j"},
        {"section added below it", "[S]\nk=1\r", {"T", "k", "v"}, "k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("zuna.ini");
        WriteText(path, c.text);
        const std::string other = c.otherKey.empty() ? "" : IniFile::read(path, "S", c.otherKey);
        ASSERT_TRUE(IniFile::write(path, c.write.section, c.write.key, c.write.value));
        EXPECT_EQ(IniFile::read(path, c.write.section, c.write.key), c.write.value);
        if (!c.otherKey.empty()) {
            EXPECT_EQ(IniFile::read(path, "S", c.otherKey), other);
        }
        EXPECT_EQ(ReadText(path).substr(0, c.text.size()), c.text) << "old bytes kept";
    }
}

// ---- A writer killed at random moments ----

// One round's writes, in the order the writer makes them: a key changed in place, a key
// added to another section, a long value replaced, and a section of its own for the round.
std::vector<Write> RoundWrites(int round) {
    const std::string g = std::to_string(round);
    return {
        {"ズナ1", "left", "left-" + g},
        {"ズナ2", "r" + g, "added-" + g},
        {"ズナ1", "file", "/home/u/pics/" + g + std::string(3000, 'f')},
        {"ズナ" + std::to_string(100 + round), "top", g},
    };
}

// The file after each prefix of the writes, worked out on a copy in a scratch folder:
// states[0] is the file as it is, states[k] after the first k writes.
std::vector<std::string> States(const std::string& scratch, const std::string& now,
                                const std::vector<Write>& writes) {
    std::vector<std::string> states{now};
    WriteText(scratch, now);
    for (const Write& w : writes) {
        EXPECT_TRUE(IniFile::write(scratch, w.section, w.key, w.value));
        states.push_back(ReadText(scratch));
    }
    return states;
}

// How long one round's writes take on this disk (each write is flushed to it): the middle
// of three tries on a copy beside the file.
std::chrono::microseconds RoundTime(const std::string& folder, const std::string& text) {
    const std::string copy = folder + "/calibrate.ini";
    std::vector<std::chrono::microseconds> tries;
    for (int i = 0; i < 3; ++i) {
        WriteText(copy, text);
        const auto start = std::chrono::steady_clock::now();
        for (const Write& w : RoundWrites(i)) IniFile::write(copy, w.section, w.key, w.value);
        tries.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start));
    }
    std::remove(copy.c_str());
    std::remove((copy + ".lock").c_str());
    std::sort(tries.begin(), tries.end());
    return tries[1];
}

TEST(IniFileFaults, WritersKilledAtRandomMomentsLeaveTheOldOrTheNewFile) {
    TempDir dir;  // on the disk: a kill may land while a write is being flushed
    TempDir scratchDir{test::MemoryFolder()};
    const std::string path = dir.file("zuna.ini");
    const std::string scratch = scratchDir.file("zuna.ini");
    WriteText(path, kForeign + "[ズナ1]\r\nleft=0\r\nfile=/a.gif\r\n[ズナ2]\r\n");

    constexpr int kKills = 300;
    // The delays run from the writer's first write to a little after its last one, so that
    // kills land before, between, inside and after the writes.
    const auto roundTime = RoundTime(dir.path(), ReadText(path));
    const int maxDelayUs =
        static_cast<int>(std::clamp<long long>(roundTime.count() * 5 / 4, 1000, 20000));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, maxDelayUs);

    std::vector<int> landed(RoundWrites(0).size() + 1, 0);
    std::vector<std::size_t> writesLanded;  // per round
    for (int round = 0; round < kKills; ++round) {
        const std::vector<Write> writes = RoundWrites(round);
        const std::vector<std::string> states = States(scratch, ReadText(path), writes);
        const int delay = delayUs(rng);

        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(started[0]);
            if (::write(started[1], "s", 1) != 1) ::_exit(1);
            for (const Write& w : writes)
                if (!IniFile::write(path, w.section, w.key, w.value)) ::_exit(1);
            // Stay until killed, so that every round ends the same way.
            for (;;) ::pause();
        }
        ::close(started[1]);
        char c;
        ASSERT_EQ(::read(started[0], &c, 1), 1);
        ::close(started[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": a write was refused";

        const std::string text = ReadText(path);
        std::size_t k = 0;
        while (k < states.size() && states[k] != text) ++k;
        ASSERT_LT(k, states.size()) << "round " << round << ", killed after " << delay
                                    << " us: the file is none of the states a write leaves";
        ++landed[k];
        writesLanded.push_back(k);
    }

    // Every section whole after all the kills: the foreign text, each round's own section and
    // the last value of each key that the rounds before the last completed.
    const std::string text = ReadText(path);
    EXPECT_EQ(text.substr(0, kForeign.size()), kForeign);
    EXPECT_EQ(IniFile::read(path, "zuna", "open folder"), "/home/u/pics/");
    EXPECT_EQ(IniFile::read(path, "viewer", "top"), "2");
    for (int round = 0; round < kKills; ++round) {
        // No later round touches these: what landed is there, what did not is not.
        const std::size_t k = writesLanded[static_cast<std::size_t>(round)];
        const std::string g = std::to_string(round);
        EXPECT_EQ(IniFile::read(path, "ズナ2", "r" + g), k >= 2 ? "added-" + g : "") << round;
        EXPECT_EQ(IniFile::read(path, "ズナ" + std::to_string(100 + round), "top"), k >= 4 ? g : "")
            << round;
    }
    // Stray temporary files of killed writers are never taken for the settings file, and the
    // lock died with each writer: a write goes through.
    EXPECT_TRUE(IniFile::write(path, "ズナ2", "k", "after"));
    EXPECT_EQ(IniFile::read(path, "ズナ2", "k"), "after");

    std::string where;
    for (std::size_t k = 0; k < landed.size(); ++k)
        where += " " + std::to_string(landed[k]) + " after " + std::to_string(k) + " writes;";
    int strays = 0;
    for (const std::string& name : FolderEntries(dir.path()))
        strays += name.rfind("zuna.ini.tmp.", 0) == 0;
    std::printf(
        "%d kills within %d us of the first write (one round %lld us):%s %d stray "
        "temporary files\n",
        kKills, maxDelayUs, static_cast<long long>(roundTime.count()), where.c_str(), strays);
    // The delays must reach into the writes, or the test shows nothing.
    EXPECT_LT(landed.front() + landed.back(), kKills) << where;
}

// ---- Many writers at once ----

// The keys of writer n's section present in a text (CR LF lines, as the file began), and
// whether they are k0, k1, ... in order, each with the value the writer gave it.
int KeysPresent(const std::string& text, int writer, bool* inOrder) {
    const std::string header = "[ズナ" + std::to_string(writer + 1) + "]\r\n";
    std::size_t at = text.find(header);
    if (at == std::string::npos) return 0;
    at += header.size();
    int count = 0;
    while (at < text.size() && text[at] != '[') {
        const std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string expected = "k" + std::to_string(count) + "=w" + std::to_string(writer) +
                                     "-" + std::to_string(count);
        if (line != expected) *inOrder = false;
        ++count;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return count;
}

TEST(IniFileFaults, TwentyWritersOfAHundredWritesEachLoseNothing) {
    // In memory: lost writes come from the locking and the rewriting, not from the disk, and
    // two thousand writes each flushed to a busy disk would take many seconds.
    TempDir dir{test::MemoryFolder()};
    const std::string path = dir.file("zuna.ini");
    WriteText(path, kForeign);
    constexpr int kWriters = 20, kWrites = 100;

    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> pids;
    for (int n = 0; n < kWriters; ++n) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(gate[1]);
            char c;
            while (::read(gate[0], &c, 1) < 0) {
            }
            const std::string section = "ズナ" + std::to_string(n + 1);
            for (int i = 0; i < kWrites; ++i) {
                const std::string v = "w" + std::to_string(n) + "-" + std::to_string(i);
                if (!IniFile::write(path, section, "k" + std::to_string(i), v)) ::_exit(1);
            }
            ::_exit(0);
        }
        pids.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);

    // While they run, what a reader sees only ever grows: a key once there stays there, and
    // the foreign text is whole in every look.
    std::vector<int> seen(kWriters, 0);
    int looks = 0;
    for (int running = kWriters; running > 0; ++looks) {
        const std::string text = ReadText(path);
        ASSERT_EQ(text.substr(0, kForeign.size()), kForeign) << "look " << looks;
        for (int n = 0; n < kWriters; ++n) {
            bool inOrder = true;
            const int present = KeysPresent(text, n, &inOrder);
            ASSERT_TRUE(inOrder) << "writer " << n << ", look " << looks;
            ASSERT_GE(present, seen[n]) << "writer " << n << " lost a key, look " << looks;
            seen[n] = present;
        }
        // Leave the disk to the writers between looks.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        for (pid_t& pid : pids) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write was refused";
                pid = 0;
                --running;
            }
        }
    }

    const std::string text = ReadText(path);
    for (int n = 0; n < kWriters; ++n) {
        bool inOrder = true;
        EXPECT_EQ(KeysPresent(text, n, &inOrder), kWrites) << "writer " << n;
        EXPECT_TRUE(inOrder) << "writer " << n;
        EXPECT_EQ(IniFile::read(path, "ズナ" + std::to_string(n + 1), "k99"),
                  "w" + std::to_string(n) + "-99");
    }
    // The foreign lines, then one header and a hundred keys per writer: nothing doubled.
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 7u + kWriters * (1u + kWrites));
    // Nothing left beside the file but the lock.
    EXPECT_EQ(FolderEntries(dir.path()), (std::set<std::string>{"zuna.ini", "zuna.ini.lock"}));
}

// ---- Read-only file or folder under a running mascot ----

struct ReadOnlyCase {
    const char* what;
    bool fileReadOnly;
    bool folderReadOnly;
};

class IniFileReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(IniFileReadOnly, LosesNothingStoredAndReportsNothing) {
    const ReadOnlyCase& c = GetParam();
    TempDir dir;
    fake::FakeWorld world;
    world.sys.exe = dir.file("zuna");
    world.window.caption_ = "ズナ1";
    Form1 f(world.platform());
    const std::string path = SettingsFile(f);
    ASSERT_EQ(path, dir.file("zuna.ini"));

    const std::string stored =
        kForeign + "[ズナ1]\r\nfile=/home/u/Tamo.gif\r\nmove= 2\r\nleft=1500\r\n";
    WriteText(path, stored);
    if (c.fileReadOnly) {
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    }
    if (c.folderReadOnly) {
        ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    }
    const std::set<std::string> entries = FolderEntries(dir.path());

    // What a mascot writes in its life: a key in place, new keys, the program section, and a
    // section of an instance that has none yet.
    INI_Write_CAP(f, "left", "3000");
    INI_Write_CAP(f, "top", "2250");
    INI_Write_CAP(f, "sleft", "120");
    INI_Write_EXE(f, "open folder", "/tmp/");
    world.window.caption_ = "ズナ2";
    INI_Write_CAP(f, "left", "0");
    world.window.caption_ = "ズナ1";

    EXPECT_TRUE(world.dialogs.messages.empty());
    EXPECT_FALSE(world.sys.ended);
    EXPECT_EQ(ReadText(path), stored);
    // A lock file may be made beside a read-only file; nothing else is left.
    std::set<std::string> now = FolderEntries(dir.path());
    now.erase("zuna.ini.lock");
    EXPECT_EQ(now, entries) << "no temporary file left";
    if (c.folderReadOnly) {
        EXPECT_EQ(FolderEntries(dir.path()), entries);
    }
    EXPECT_EQ(INI_Read_CAP(f, "left", 0), "1500");
    EXPECT_EQ(INI_Read_CAP(f, "file", 0), "/home/u/Tamo.gif");
    EXPECT_EQ(INI_Read_CAP(f, "move", 0), "2");
    EXPECT_EQ(INI_Read_EXE(f, "open folder", 0), "/home/u/pics/");

    // Writable again, the next write goes through and keeps what was stored.
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    INI_Write_CAP(f, "left", "3000");
    EXPECT_EQ(INI_Read_CAP(f, "left", 0), "3000");
    EXPECT_EQ(INI_Read_CAP(f, "file", 0), "/home/u/Tamo.gif");
    EXPECT_EQ(INI_Read(f, path, "viewer", "top", 0), "2");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFileReadOnly,
                         ::testing::Values(ReadOnlyCase{"ReadOnlyFile", true, false},
                                           ReadOnlyCase{"ReadOnlyFolder", false, true},
                                           ReadOnlyCase{"Both", true, true}),
                         [](const auto& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace zuna

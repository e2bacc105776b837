// Locks that never hang a write: a lock held by another process, lock files that are FIFOs,
// links or someone else's, a terminate request during the wait, the private lock folder, and
// temporary files left by killed writers.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "ini/IniFile.h"
#include "ini/file_lock.h"
#include "ini/ini_test_dir.h"

namespace zuna {
namespace {

using test::TempDir;
using testing::ReadText;
using testing::WriteText;
using Clock = std::chrono::steady_clock;

// CR LF lines, a comment and two sections: a comparison with this text after a refused write also
// shows changed line ends or lost foreign lines.
const std::string kBefore = "[ズナ1]\r\nleft=15\r\n; a note\r\n[zuna]\r\nopen folder=/p/\r\n";

// Measured on the steady clock, so a change of the system time cannot shift the bounds the tests
// set.
double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Another process holding the lock file's flock until it is killed, as a stopped mascot or
// `flock zuna.ini.lock sleep` does.
class Holder {
public:
    // Returns only when the child has the lock or has failed to get it: the child sends one byte
    // after flock succeeds, and the parent waits for that byte.
    explicit Holder(const std::string& lockPath) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT, 0666);
            // The child opens the file itself, so the lock belongs to that open file alone and
            // goes when the child dies.
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            if (::write(ready[1], "h", 1) != 1) ::_exit(1);
            // The child must never run on into the test code. The loop goes back to sleep should a
            // handled signal end one pause.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        // A child that exits early makes this read return 0, which leaves held_ false. That works
        // only because the parent has closed its own writing end first; with it open, the read
        // would block for good.
        held_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~Holder() { release(); }
    // Waits for the killed child, so its lock is gone when this returns.
    void release() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Makes a second call do nothing, as when the destructor follows an explicit release. The
        // check at the top also keeps kill from getting -1, which would signal every process it
        // may reach.
        pid_ = -1;
    }
    bool held() const { return held_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST(IniFileLock, AHeldLockRefusesTheWriteAfterABoundedWaitAndTheNextWriteTriesAgain) {
    TempDir dir;
    const std::string path = dir.file("zuna.ini");
    WriteText(path, kBefore);
    Holder holder(path + ".lock");
    ASSERT_TRUE(holder.held());

    const auto start = Clock::now();
    EXPECT_FALSE(IniFile::write(path, "ズナ1", "left", "30"));
    const double waited = SecondsSince(start);
    std::printf("a write against a held lock gave up after %.2f s\n", waited);
    // The lower bound shows that the write really waited instead of giving up at the first try;
    // the upper one shows that the wait ends while the holder still lives.
    EXPECT_GE(waited, 1.0);
    EXPECT_LT(waited, 4.0);
    EXPECT_EQ(ReadText(path), kBefore);

    holder.release();
    EXPECT_TRUE(IniFile::write(path, "ズナ1", "left", "30"));
    EXPECT_EQ(IniFile::read(path, "ズナ1", "left"), "30");
}

TEST(IniFileLock, ATerminateRequestEndsTheWaitAtOnce) {
    TempDir dir;
    const std::string path = dir.file("zuna.ini");
    WriteText(path, kBefore);
    Holder holder(path + ".lock");
    ASSERT_TRUE(holder.held());

    // The request comes from a second thread because the write blocks this one. At 200 ms the
    // write is already waiting.
    std::thread request([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        NoteTerminateRequest();
    });
    const auto start = Clock::now();
    EXPECT_FALSE(IniFile::write(path, "ズナ1", "left", "30"));
    const double waited = SecondsSince(start);
    request.join();
    // Below the full second that the test above demands of an undisturbed wait, so only a wait cut
    // short by the request passes.
    EXPECT_LT(waited, 0.8);
    EXPECT_EQ(ReadText(path), kBefore);
    // The request was for that wait: the next one waits its full time again, and gets the
    // lock once it is free.
    holder.release();
    EXPECT_TRUE(IniFile::write(path, "ズナ1", "left", "30"));
}

TEST(IniFileLock, LockFilesThatAreNotPlainFilesOfOursAreRefusedAtOnce) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and get the lock's path and
        // the folder as arguments.
        void (*make)(const std::string& lock, const std::string& dir);
    };
    const Case cases[] = {
        {"a FIFO",
         [](const std::string& lock, const std::string&) { ::mkfifo(lock.c_str(), 0600); }},
        {"a link to a file",
         [](const std::string& lock, const std::string& dir) {
             WriteText(dir + "/elsewhere", "keep\n");
             (void)!::symlink((dir + "/elsewhere").c_str(), lock.c_str());
         }},
        {"a dangling link",
         [](const std::string& lock, const std::string& dir) {
             (void)!::symlink((dir + "/planted").c_str(), lock.c_str());
         }},
        {"a folder",
         [](const std::string& lock, const std::string&) { ::mkdir(lock.c_str(), 0700); }},
    };
    // Each case gets its own folder, with the odd lock file in place before the write looks for
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("zuna.ini");
        WriteText(path, kBefore);
        c.make(path + ".lock", dir.path());
        const auto start = Clock::now();
        EXPECT_FALSE(IniFile::write(path, "ズナ1", "left", "30"));
        // Half a second is less than the shortest wait for a held lock, so the refusal cannot come
        // from a wait that ran out. It also catches a blocking open of the FIFO, which has nobody
        // at its other end.
        EXPECT_LT(SecondsSince(start), 0.5);
        EXPECT_EQ(ReadText(path), kBefore);
        // The target of the dangling link: it would exist if the lock file had been created
        // through the link.
        EXPECT_FALSE(std::filesystem::exists(dir.file("planted")));
        // Only the case with a link to a file makes this one, and its text must not be touched
        // through the link.
        if (std::filesystem::exists(dir.file("elsewhere"))) {
            EXPECT_EQ(ReadText(dir.file("elsewhere")), "keep\n");
        }
    }
}

TEST(IniFileLock, ALockFileOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the lock file away";
    TempDir dir;
    const std::string path = dir.file("zuna.ini");
    WriteText(path, kBefore);
    WriteText(path + ".lock", "");
    // The file is otherwise a plain, empty and unlocked one, so its owner alone must cause the
    // refusal.
    ASSERT_EQ(::chown((path + ".lock").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(IniFile::write(path, "ズナ1", "left", "30"));
    EXPECT_EQ(ReadText(path), kBefore);
}

// ---- Temporary files of killed writers ----

pid_t DeadPid() {
    // The child is reaped before its number is used: an unreaped one would still count as existing
    // for kill(pid, 0).
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A sorted set, since a folder is listed in no fixed order.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

TEST(IniFileLock, TheNextWriteRemovesOnlyTemporaryFilesOfDeadWriters) {
    TempDir dir;
    const std::string path = dir.file("zuna.ini");
    WriteText(path, kBefore);
    const std::string dead = std::to_string(DeadPid());
    Holder live(dir.file("unrelated.lock"));  // a living process, as another writer would be
    ASSERT_TRUE(live.held());
    const std::string alive = std::to_string(live.pid());
    const std::string mine = std::to_string(::getpid());
    // Each name differs in one respect from those that may go: the process number, the settings
    // file, or the form of the ending.
    const std::set<std::string> kept = {
        "zuna.ini.tmp." + alive + ".0",  // another writer's, still alive
        "zuna.ini.tmp." + mine + ".7",   // this process's own
        "other.ini.tmp." + dead + ".0",  // another settings file's
        "zuna.ini.tmp." + dead,          // not the name a writer gives
        "zuna.ini.tmp.x" + dead + ".0", "zuna.ini.tmp." + dead + ".0.bak",
    };
    for (const std::string& name : kept) WriteText(dir.file(name), "[x]\n");
    // Two leftovers of the same dead writer, one cut off in mid-line and one empty, with counters
    // of one and two digits. Both must go.
    WriteText(dir.file("zuna.ini.tmp." + dead + ".0"), "[ズナ1]\nleft=");
    WriteText(dir.file("zuna.ini.tmp." + dead + ".12"), "");

    EXPECT_TRUE(IniFile::write(path, "ズナ1", "left", "30"));
    std::set<std::string> expected = kept;
    expected.insert({"zuna.ini", "zuna.ini.lock", "unrelated.lock"});
    // Comparing the whole folder checks both sides at once: the two leftovers are gone and nothing
    // else is. The lock file stays after the write.
    EXPECT_EQ(Entries(dir.path()), expected);
    EXPECT_EQ(IniFile::read(path, "ズナ1", "left"), "30");
}

// ---- The private folder of the instance lock ----

class LockFolder : public ::testing::Test {
protected:
    TempDir tmp;
    std::string own() const { return tmp.file("zuna-" + std::to_string(::geteuid())); }
};

TEST_F(LockFolder, TheRuntimeFolderWhenItIsPrivate) {
    const std::string runtime = tmp.file("runtime");
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    EXPECT_EQ(PrivateLockFolder(runtime, tmp.path()), runtime);
    // A usable runtime folder must not leave an unused fallback folder behind.
    EXPECT_FALSE(std::filesystem::exists(own()));
}

TEST_F(LockFolder, OtherwiseAFolderOfOurOwnInTheTemporaryFolder) {
    const std::string shared = tmp.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    // The umask can take bits away from mkdir's mode, so chmod sets the open mode exactly.
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    // The first round creates the fallback folder, and the later ones must accept the one already
    // there. The slash added to the temporary folder must not show up doubled in the result.
    for (const std::string& runtime :
         {std::string(), shared, std::string("relative"), tmp.file("missing")}) {
        SCOPED_TRACE("runtime folder \"" + runtime + "\"");
        EXPECT_EQ(PrivateLockFolder(runtime, tmp.path() + "/"), own());
        struct stat st {};
        ASSERT_EQ(::lstat(own().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // No bit for group or others may be set: 0700 & 077 is 0, while 0750 & 077 would be 050.
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
}

TEST_F(LockFolder, ANameSomeoneElseTookFirstIsNotUsed) {
    struct Case {
        const char* what;
        void (*plant)(const std::string& name, const std::string& tmp);
    };
    const Case cases[] = {
        {"writable by others",
         [](const std::string& name, const std::string&) {
             ::mkdir(name.c_str(), 0700);
             ::chmod(name.c_str(), 0777);
         }},
        {"a link to a folder of ours",
         [](const std::string& name, const std::string& t) {
             ::mkdir((t + "/target").c_str(), 0700);
             (void)!::symlink((t + "/target").c_str(), name.c_str());
         }},
        {"a file", [](const std::string& name, const std::string&) { WriteText(name, ""); }},
        {"another user's",
         [](const std::string& name, const std::string&) {
             ::mkdir(name.c_str(), 0700);
             // Only root can give a folder away; without root, a folder its group may write takes
             // that case's place.
             if (::geteuid() == 0)
                 (void)!::chown(name.c_str(), 65534, 65534);
             else
                 ::chmod(name.c_str(), 0770);  // stands in: not only ours to write
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        const std::string name = t.file("zuna-" + std::to_string(::geteuid()));
        c.plant(name, t.path());
        // The answer is an empty path: the taken name is neither used as it is nor replaced by
        // another name.
        EXPECT_EQ(PrivateLockFolder("", t.path()), "");
    }
}

}  // namespace
}  // namespace zuna

#pragma once
// Advisory locks on companion lock files that never hang the mascot: the lock file is opened
// without blocking and without following links, only a regular file of the effective user
// is locked, and the wait for a lock another process holds is bounded.

#include <string>

namespace zuna {

// Notes a request to end the process (SIGTERM and the like): a lock wait under way gives up
// at once. Safe to call from a signal handler.
void NoteTerminateRequest();

class FileLock {
public:
    // Takes an exclusive flock on the file at path, creating it (mode 0600 | wanted bits under
    // the umask) when missing. Waits for another holder while it makes progress, that is while
    // the file at `watched` keeps being replaced (leave it empty for none), and gives up once
    // the lock has stayed taken for patienceMs without progress, or at a terminate request.
    FileLock(const std::string& path, int patienceMs, const std::string& watched = std::string(),
             unsigned createMode = 0666);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A folder of the effective user's own for lock files: `runtimeDir` (XDG_RUNTIME_DIR) when it
// is a real folder owned by the user that no one else may write, otherwise the folder
// "zuna-<uid>" in `tmpDir`, made with mode 0700 and checked the same way. "" when neither
// passes (someone else made or holds that name).
std::string PrivateLockFolder(const std::string& runtimeDir, const std::string& tmpDir);

}  // namespace zuna

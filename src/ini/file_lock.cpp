#include "ini/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>

#include "text/path_text.h"

namespace zuna {

namespace {

std::atomic<unsigned> terminateRequests{0};
static_assert(std::atomic<unsigned>::is_always_lock_free,
              "the signal handler needs a lock-free counter");

// What tells one version of a file from the next: every completed rewrite renames a new file
// over the old one.
struct Version {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const Version& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtimeNs == o.mtimeNs;
    }
};

Version versionOf(const std::string& path) {
    struct stat st {};
    Version v;
    if (::stat(path.c_str(), &st) != 0) return v;
    v.exists = true;
    v.dev = st.st_dev;
    v.ino = st.st_ino;
    v.size = st.st_size;
    v.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return v;
}

void pauseMicroseconds(long us) {
    timespec ts{us / 1000000, (us % 1000000) * 1000};
    ::nanosleep(&ts, nullptr);  // a signal may end it early; the caller looks again anyway
}

bool ownFolder(const std::string& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

void NoteTerminateRequest() {
    terminateRequests.fetch_add(1, std::memory_order_relaxed);
}

FileLock::FileLock(const std::string& path, int patienceMs, const std::string& watched,
                   unsigned createMode) {
    using Clock = std::chrono::steady_clock;
    const unsigned requests = terminateRequests.load(std::memory_order_relaxed);
    // O_NONBLOCK: a FIFO under the lock's name opens at once (and is refused below) instead of
    // waiting for a writer; O_NOFOLLOW: a link planted under the name is not followed.
    // Read access is all flock needs.
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
               static_cast<mode_t>(createMode));
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }

    // Polled rather than blocking, so that the wait can end. A holder that keeps replacing the
    // watched file is at work (many mascots writing at once) and is waited for; a holder that
    // leaves it alone for the whole patience (a stopped process, someone's flock) is not.
    Version seen = watched.empty() ? Version{} : versionOf(watched);
    Clock::time_point lastProgress = Clock::now();
    long pauseUs = 200;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (terminateRequests.load(std::memory_order_relaxed) != requests) break;
        const Clock::time_point now = Clock::now();
        if (!watched.empty()) {
            const Version v = versionOf(watched);
            if (!(v == seen)) {
                seen = v;
                lastProgress = now;
                pauseUs = 200;
            }
        }
        if (now - lastProgress >= std::chrono::milliseconds(patienceMs)) break;
        pauseMicroseconds(pauseUs);
        pauseUs = std::min(pauseUs * 2, 5000L);
    }
    ::close(fd);
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string PrivateLockFolder(const std::string& runtimeDir, const std::string& tmpDir) {
    if (!runtimeDir.empty() && runtimeDir.front() == '/' && ownFolder(runtimeDir))
        return runtimeDir;
    std::string base = !tmpDir.empty() && tmpDir.front() == '/' ? tmpDir : std::string("/tmp");
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string dir = JoinPath(base, "zuna-" + std::to_string(::geteuid()));
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    // A name someone else made first (or a link to elsewhere) is theirs, not ours.
    return ownFolder(dir) ? dir : std::string();
}

}  // namespace zuna

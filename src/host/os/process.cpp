#include "host/os/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "text/path_text.h"

extern char** environ;

namespace zuna::os {

namespace {

// The file a program name without "/" stands for: the first executable regular file of that
// name in the folders of PATH; "" when there is none.
std::string FindInPath(const std::string& name) {
    const char* env = std::getenv("PATH");
    const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = path.find(':', from);
        std::string folder = path.substr(from, colon == std::string::npos ? colon : colon - from);
        if (folder.empty()) folder = ".";
        std::string file = JoinPath(folder, name);
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(file.c_str(), X_OK) == 0)
            return file;
        if (colon == std::string::npos) return std::string();
        from = colon + 1;
    }
}

// Closes both ends, errno kept for the caller.
void CloseBoth(int fds[2]) {
    const int error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    errno = error;
}

// A start that failed for this reason.
bool Failed(int error) {
    errno = error;
    return false;
}

// Reads exactly size bytes; false at the end of the pipe or on an error.
bool ReadAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& args, int64_t& pid) {
    pid = 0;
    if (program.empty()) return Failed(EINVAL);
    // Everything the new processes need is made here: between fork and exec only calls that
    // are safe in the child of a program with threads may run.
    const std::string file = program.find('/') == std::string::npos ? FindInPath(program) : program;
    if (file.empty()) return Failed(ENOENT);
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // pidPipe carries the started process's id from the intermediate process; execPipe the
    // error of a failed exec, and reaches its end without a word when the exec succeeds.
    int pidPipe[2];
    int execPipe[2];
    if (::pipe2(pidPipe, O_CLOEXEC) != 0) return false;
    if (::pipe2(execPipe, O_CLOEXEC) != 0) {
        CloseBoth(pidPipe);
        return false;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        CloseBoth(pidPipe);
        CloseBoth(execPipe);
        return false;
    }
    if (middle == 0) {
        ::close(pidPipe[0]);
        ::close(execPipe[0]);
        ::setsid();
        pid_t started = ::fork();
        if (started == 0) {
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGPIPE, SIG_DFL);
            ::execve(file.c_str(), argv.data(), environ);
            const int error = errno;
            [[maybe_unused]] const ssize_t n = ::write(execPipe[1], &error, sizeof error);
            ::_exit(127);
        }
        if (started < 0) started = 0;
        [[maybe_unused]] const ssize_t n = ::write(pidPipe[1], &started, sizeof started);
        ::_exit(0);
    }
    ::close(pidPipe[1]);
    ::close(execPipe[1]);
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_t started = 0;
    const bool forked = ReadAll(pidPipe[0], &started, sizeof started) && started > 0;
    int error = 0;
    const bool execFailed = forked && ReadAll(execPipe[0], &error, sizeof error);
    ::close(pidPipe[0]);
    ::close(execPipe[0]);
    // An intermediate process that could not fork says no more than that.
    if (!forked) return Failed(EAGAIN);
    if (execFailed) return Failed(error);
    pid = started;
    return true;
}

}  // namespace zuna::os

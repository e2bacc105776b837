#include "settings_place/settings_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ini/IniFile.h"

namespace zuna {

namespace {

// The settings reader takes files up to this size; a larger one is not a settings file.
constexpr std::size_t kMaxSeedBytes = 4u << 20;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string join(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The whole content of a regular file, or false. Opened without blocking, so that a FIFO
// in its place cannot hold start-up.
bool readSmallFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::size_t>(st.st_size) <= kMaxSeedBytes;
    out.clear();
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > kMaxSeedBytes) ok = false;
    }
    ::close(fd);
    return ok;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string ExeFileName(const std::string& exePath) {
    return exePath.substr(exePath.rfind('/') + 1);
}

std::string UserConfigBase(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && *xdgConfigHome == '/') return xdgConfigHome;
    return std::string(home ? home : "") + "/.config";
}

std::string ChooseSettingsFolder(const std::string& exePath, const std::string& configBase) {
    const std::string beside = folderOf(exePath);
    // The same test the writer makes: a folder that root may write but whose owner made it
    // read-only would refuse every write, and the settings would be lost there.
    if (IniFile::folderWritable(beside)) return beside;
    const std::string folder = configBase + "/zuna";
    ::mkdir(configBase.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    const std::string name = ExeFileName(exePath) + ".ini";
    SeedSettingsFile(join(beside, name), join(folder, name));
    return folder;
}

bool SeedSettingsFile(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
    std::string data;
    if (!readSmallFile(from, data)) return false;

    // Written whole under a name of its own, then linked into place: link() never replaces,
    // so a file that another mascot made meanwhile wins and nobody sees a part.
    const std::string temp = to + ".tmp." + std::to_string(::getpid()) + ".seed";
    ::unlink(temp.c_str());
    // 0666: the copy is the user's own, writable under the umask whatever the original's mode.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::link(temp.c_str(), to.c_str()) == 0;
    ::unlink(temp.c_str());
    if (ok) {
        const int dirFd = ::open(folderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    return ok;
}

}  // namespace zuna

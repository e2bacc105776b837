/*
 * Moves file contents through raw descriptors: reads gather 64 KiB pieces into a string under a
 * size cap, writes repeat until nothing is left, and a folder flush completes a rename.
 */
#include "ini/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zuna {

FileLoad ReadWholeFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileLoad::Missing : FileLoad::Refused;
    struct stat st {};
    FileLoad result = FileLoad::Refused;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<unsigned long long>(st.st_size) <= kMaxSettingsFileBytes) {
        // Emptied only after the type and size checks: an earlier refusal leaves `out` as it was,
        // a later one can leave part of the file in it, so its text counts only on Loaded.
        out.clear();
        char buf[65536];
        result = FileLoad::Loaded;
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // A file that grows past the limit while it is read is refused all the same.
            if (n < 0 || out.size() + static_cast<std::size_t>(n) > kMaxSettingsFileBytes) {
                result = FileLoad::Refused;
                break;
            }
            if (n == 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero fails too: `data` is not empty here, and retrying without progress could loop
        // forever.
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace zuna

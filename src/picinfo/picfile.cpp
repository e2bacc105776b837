#include "picinfo/picfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace zuna {

PicFile::PicFile(const std::string& path) {
    // A name with an embedded NUL would open a different, shorter name.
    if (path.empty() || path.find('\0') != std::string::npos) return;
    // O_NONBLOCK keeps the open itself from waiting on a FIFO that has no writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    file_ = ::fdopen(fd, "rb");
    if (!file_) {
        ::close(fd);
        return;
    }
    size_ = static_cast<int64_t>(st.st_size);
}

PicFile::~PicFile() {
    if (file_) std::fclose(file_);
}

bool PicFile::loadBlock(int64_t start) {
    if (start == blockStart_) return blockLen_ > 0;
    blockStart_ = start;
    blockLen_ = 0;
    if (::fseeko(file_, static_cast<off_t>(start), SEEK_SET) != 0) return false;
    blockLen_ = std::fread(block_.data(), 1, block_.size(), file_);
    if (blockLen_ < block_.size()) std::clearerr(file_);
    return blockLen_ > 0;
}

void PicFile::read(int64_t pos, unsigned char* out, std::size_t n) {
    std::memset(out, 0, n);
    if (!file_) return;
    std::size_t done = 0;
    while (done < n) {
        const int64_t at = pos + static_cast<int64_t>(done);
        if (at < 0) {
            ++done;
            continue;
        }
        if (at >= size_) return;
        const int64_t start = at - at % static_cast<int64_t>(kBlockSize);
        if (!loadBlock(start)) return;
        const std::size_t offset = static_cast<std::size_t>(at - start);
        // The file may have shrunk since it was opened: what is gone reads as zero.
        if (offset >= blockLen_) return;
        const std::size_t count = std::min(n - done, blockLen_ - offset);
        std::memcpy(out + done, block_.data() + offset, count);
        done += count;
    }
}

}  // namespace zuna

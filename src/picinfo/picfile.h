#pragma once
// Random access to the bytes of a picture file without loading it whole.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zuna {

// A picture file open for reading, closed when the object goes. Only regular files open:
// a folder, a FIFO or a device would either fail on the first read or never end a walk.
class PicFile {
public:
    explicit PicFile(const std::string& path);
    ~PicFile();
    PicFile(const PicFile&) = delete;
    PicFile& operator=(const PicFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    int64_t size() const { return size_; }

    // Copies n bytes starting at pos into out. Bytes outside the file read as zero, so
    // every walk over a truncated file still comes to an end.
    void read(int64_t pos, unsigned char* out, std::size_t n);

private:
    bool loadBlock(int64_t start);

    static constexpr std::size_t kBlockSize = 4096;
    std::FILE* file_ = nullptr;
    int64_t size_ = 0;
    std::array<unsigned char, kBlockSize> block_{};
    int64_t blockStart_ = -1;
    std::size_t blockLen_ = 0;
};

}  // namespace zuna

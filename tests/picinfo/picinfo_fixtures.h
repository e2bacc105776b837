#pragma once
// Small helpers for picture header fixtures: byte strings built field by field, written into
// a test::TempDir.

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace zuna::test {

struct Bytes {
    std::vector<uint8_t> data;

    Bytes& u8(std::initializer_list<int> bytes) {
        for (int b : bytes) data.push_back(static_cast<uint8_t>(b));
        return *this;
    }
    Bytes& text(const std::string& s) {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& be16(uint32_t v) { return u8({int(v >> 8 & 255), int(v & 255)}); }
    Bytes& le16(uint32_t v) { return u8({int(v & 255), int(v >> 8 & 255)}); }
    Bytes& be32(uint32_t v) { return be16(v >> 16).be16(v & 0xFFFF); }
    Bytes& le32(uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
    Bytes& fill(std::size_t n, int b = 0) {
        data.insert(data.end(), n, static_cast<uint8_t>(b));
        return *this;
    }
    Bytes& append(const Bytes& other) {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
    // So that TempDir::write takes a Bytes as it is.
    operator const std::vector<uint8_t>&() const { return data; }
};

// The number of file descriptors this process holds, to show that nothing is left open.
inline int OpenFileCount() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

}  // namespace zuna::test

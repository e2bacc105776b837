#pragma once
// Small helpers shared by the unit tests: the temporary folder and file writers.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace zuna::test {

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The header of a GIF file with one image of the given size, enough for the size probe.
inline std::string GifHeader(int w, int h) {
    std::string s = "GIF89a";
    auto le16 = [&s](int v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    le16(w);
    le16(h);
    s += std::string("\0\0\0", 3);  // no global colour table, background, aspect
    s.push_back(0x2C);
    le16(0);
    le16(0);
    le16(w);
    le16(h);
    s.push_back(0);
    s.push_back(0x3B);
    return s;
}

}  // namespace zuna::test

#pragma once
// Small helpers for picture header fixtures: byte strings built field by field and a
// temporary folder to write them into.

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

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
};

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zuna-picinfo-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string p = file(name);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    std::string write(const std::string& name, const Bytes& bytes) const {
        return write(name, bytes.data);
    }

  private:
    std::string path_;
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

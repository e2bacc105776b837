/*
 * Gives a test a uniquely named directory under the system's temporary folder for the length of
 * one scope, with helpers that write and read whole files in binary mode, so that line ends come
 * back byte for byte.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards (write bits are put
// back first, so that a test may make it read-only).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zuna::testing {

class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the six X's inside the buffer it is given, so the pattern must be a
        // writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "zuna-ini-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // chmod follows links, so a symlink is skipped to keep the modes of targets outside
            // the folder unchanged.
            if (!it->is_symlink(ec) && it->is_directory(ec)) ::chmod(it->path().c_str(), 0755);
        }
        ::chmod(path_.c_str(), 0755);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zuna::testing

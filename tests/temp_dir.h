#pragma once
// The one temporary folder of the unit tests: a fresh folder, removed with everything in it
// when the object goes.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zuna::test {

// A folder in memory where the system has one (else the system's temporary folder), for files
// whose flushing to a disk is not what a test is about.
inline std::string MemoryFolder() {
    return ::access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm")
                                           : std::filesystem::temp_directory_path().string();
}

class TempDir {
public:
    // A new folder under `parent` (the system's temporary folder unless given); throws when
    // none can be made, so that no test writes elsewhere.
    explicit TempDir(const std::string& parent = std::filesystem::temp_directory_path().string()) {
        std::string tmpl = parent + "/zuna-test-XXXXXX";
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed under " + parent);
        path_ = tmpl;
    }
    // Write bits are put back on the folders first, so that a test may make them read-only.
    ~TempDir() {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_symlink(ec) && it->is_directory(ec)) ::chmod(it->path().c_str(), 0755);
        }
        ::chmod(path_.c_str(), 0755);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes the bytes to a file of the folder and gives its path.
    std::string write(const std::string& name, std::string_view bytes) const {
        const std::string p = file(name);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        return write(name,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // A sub-folder holding one-byte files of the given names.
    std::string folder(const std::string& name,
                       std::initializer_list<std::string> files = {}) const {
        const std::string dir = file(name);
        std::filesystem::create_directories(dir);
        for (const auto& f : files) std::ofstream(dir + "/" + f).put('x');
        return dir;
    }

private:
    std::string path_;
};

}  // namespace zuna::test

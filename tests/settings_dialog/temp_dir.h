#pragma once
// A folder of the test's own under /tmp, removed with everything in it at the end.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zuna::test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zuna-form2-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // A sub-folder holding empty files of the given names.
    std::string folder(const std::string& name, std::initializer_list<std::string> files = {}) {
        const std::string dir = path_ + "/" + name;
        std::filesystem::create_directories(dir);
        for (const auto& f : files) std::ofstream(dir + "/" + f).put('x');
        return dir;
    }

private:
    std::string path_;
};

}  // namespace zuna::test

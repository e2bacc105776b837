/*
 * Answers file and kernel queries from POSIX calls, each failure becoming false or an empty
 * result.
 */
#include "host/os/system_calls.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include "text/path_text.h"

namespace zuna::os {

bool FileExists(const std::string& path) {
    struct stat st {};
    // A failed stat gives false whatever the cause, so a path behind an unsearchable folder counts
    // as absent too.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> ListFiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // Entry names are relative to the folder, hence the join; one deleted since readdir fails
        // stat and is skipped.
        if (::stat(JoinPath(folder, name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(d);
    return names;
}

std::string KernelName() {
    utsname u{};
    if (::uname(&u) != 0) return std::string();
    return std::string(u.sysname) + " " + u.release;
}

}  // namespace zuna::os

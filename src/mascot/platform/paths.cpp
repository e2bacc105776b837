/*
 * Splits paths as plain text and asks the System passed in what exists on disk.
 */
#include "mascot/platform/paths.h"

#include "state/form1.h"
#include "text/path_text.h"
#include "text/text.h"

namespace zuna {

std::string Get_Dir_or_Name(Form1& f, const std::string& path, const std::string& mode) {
    const bool dir = EqualsAsciiIgnoreCase(mode, "D");
    if (!dir && !EqualsAsciiIgnoreCase(mode, "F")) {
        MsgBox(f, "Error Get_Dir_or_Name$/" + mode);
        return std::string();
    }
    const std::size_t p = path.rfind('/');
    if (p == std::string::npos) return dir ? std::string() : path;
    // "/a/b.gif" gives "/a" or "b.gif". For "/b.gif" the folder is "", the same answer as for a
    // path without a slash.
    return dir ? path.substr(0, p) : path.substr(p + 1);
}

std::string Fix_Path_Tail(const std::string& path, const std::string& mode) {
    if (mode == "+") return WithTrailingSlash(path);
    if (mode == "-") return WithoutTrailingSlash(path);
    return path;
}

bool Exist_File(System& sys, const std::string& name) {
    return !name.empty() && sys.fileExists(name);
}

// A relative path is refused before the system is asked, so the current folder has no say.
bool Exist_Folder(System& sys, const std::string& path) {
    return !path.empty() && path[0] == '/' && sys.isFolder(path);
}

}  // namespace zuna

#include "settings_place/settings_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ini/IniFile.h"
#include "ini/whole_file.h"
#include "text/path_text.h"

namespace zuna {

std::string ExeFileName(const std::string& exePath) {
    return NameOf(exePath);
}

std::string UserConfigBase(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && *xdgConfigHome == '/') return xdgConfigHome;
    return JoinPath(home ? home : "", ".config");
}

std::string ChooseSettingsFolder(const std::string& exePath, const std::string& configBase) {
    std::string beside = FolderOf(exePath);
    // The same test the writer makes: a folder that root may write but whose owner made it
    // read-only would refuse every write, and the settings would be lost there.
    if (IniFile::folderWritable(beside)) return beside;
    std::string folder = JoinPath(configBase, "zuna");
    ::mkdir(configBase.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    const std::string name = ExeFileName(exePath) + ".ini";
    SeedSettingsFile(JoinPath(beside, name), JoinPath(folder, name));
    return folder;
}

bool SeedSettingsFile(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
    std::string data;
    if (ReadWholeFile(from, data) != FileLoad::Loaded) return false;

    // Written whole under a name of its own, then linked into place: link() never replaces,
    // so a file that another mascot made meanwhile wins and nobody sees a part.
    const std::string temp = to + ".tmp." + std::to_string(::getpid()) + ".seed";
    ::unlink(temp.c_str());
    // 0666: the copy is the user's own, writable under the umask whatever the original's mode.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::link(temp.c_str(), to.c_str()) == 0;
    ::unlink(temp.c_str());
    if (ok) SyncFolder(FolderOf(to));
    return ok;
}

}  // namespace zuna

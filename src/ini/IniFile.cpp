#include "ini/IniFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>
#include <vector>

#include "ini/file_lock.h"
#include "ini/whole_file.h"
#include "text/path_text.h"
#include "text/text.h"

namespace zuna {

namespace {

// A read hands back at most this many bytes of a value: room for any path the system takes
// (PATH_MAX), so that a long picture path the program wrote itself is read back whole.
constexpr std::size_t kMaxValueBytes = 4096;
// Chains of symbolic links longer than the kernel's own limit are refused.
constexpr int kMaxLinkHops = 40;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimView(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// One line of the file: its text and its own line end ("\n", "\r\n", or "" for a last line
// without one), so that lines the write does not touch go back byte for byte.
struct Line {
    std::string_view text;
    std::string_view end;
};

std::vector<Line> splitLines(std::string_view data) {
    std::vector<Line> lines;
    while (!data.empty()) {
        const std::size_t lf = data.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back({data, {}});
            break;
        }
        std::size_t textLen = lf;
        if (textLen > 0 && data[textLen - 1] == '\r') --textLen;
        lines.push_back({data.substr(0, textLen), data.substr(textLen, lf + 1 - textLen)});
        data.remove_prefix(lf + 1);
    }
    return lines;
}

enum class Kind { Blank, Comment, Section, Key };

struct Parsed {
    Kind kind = Kind::Blank;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // the key's value, trimmed, quotes still on
};

Parsed parseLine(std::string_view text) {
    const std::string_view t = trimView(text);
    if (t.empty()) return {};
    if (t.front() == ';') return {Kind::Comment, {}, {}};
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        // "[" without "]" is no section header; like any other line it reads as a key.
        if (close != std::string_view::npos)
            return {Kind::Section, trimView(t.substr(1, close - 1)), {}};
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return {Kind::Key, t, {}};
    return {Kind::Key, trimView(t.substr(0, eq)), trimView(t.substr(eq + 1))};
}

// The text the parser sees of a line: a UTF-8 byte order mark before the first line is not
// part of its first name.
std::string_view parseText(const std::vector<Line>& lines, std::size_t i) {
    std::string_view t = lines[i].text;
    if (i == 0 && t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
    return t;
}

bool sameName(std::string_view a, std::string_view b) {
    return EqualsAsciiIgnoreCase(a, b);
}

// The length of the UTF-8 sequence starting at s[i] when it is a well-formed one, else 1
// (a stray byte counts as a character of its own).
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 1;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4;
    if (n == 1 || i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// The value as a read hands it back: one outer pair of matching quotes removed, ended at a
// zero byte like the C string it is on Windows, cut to the buffer without splitting a
// character.
std::string readValue(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    v = v.substr(0, v.find('\0'));
    if (v.size() > kMaxValueBytes) {
        std::size_t end = 0;
        while (end < v.size()) {
            const std::size_t n = sequenceLength(v, end);
            if (end + n > kMaxValueBytes) break;
            end += n;
        }
        v = v.substr(0, end);
    }
    return std::string(v);
}

// The file a write lands in: a settings file that is a symbolic link is written through to
// its target (which need not exist yet). "" for a loop or an unreadable link.
std::string resolveLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return std::string();
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : JoinPath(FolderOf(path), target);
    }
    return std::string();
}

// Owner-write bit and access rights both: root passes every access check, and a file or
// folder its owner made read-only must refuse the write for root too.
bool writable(const std::string& path, const struct stat& st) {
    return (st.st_mode & S_IWUSR) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// A name or value that would break the line structure (and so could plant lines of its own
// in other sections), or a name that could never be read back, is refused.
bool storable(std::string_view section, std::string_view key, std::string_view value) {
    for (std::string_view s : {section, key, value})
        if (s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    if (section.empty() || section.find(']') != std::string_view::npos) return false;
    if (key.empty() || key.find('=') != std::string_view::npos) return false;
    if (key.front() == ';' || key.front() == '[') return false;
    return true;
}

// The file's text with key=value stored in the section.
std::string withValue(std::string_view data, std::string_view section, std::string_view key,
                      std::string_view value) {
    const std::vector<Line> lines = splitLines(data);
    // A file that came with CR LF keeps it for the lines added; a new file gets LF.
    const std::string_view eol =
        (!lines.empty() && lines.front().end == "\r\n") ? std::string_view("\r\n") : "\n";

    std::size_t header = lines.size();  // the first matching section's header line
    std::size_t insertAfter = 0;        // its last key line, or the header
    std::size_t found = lines.size();   // the first matching key line
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Parsed p = parseLine(parseText(lines, i));
        if (header == lines.size()) {
            if (p.kind == Kind::Section && sameName(p.name, section)) header = insertAfter = i;
            continue;
        }
        if (p.kind == Kind::Section) break;
        if (p.kind != Kind::Key) continue;
        if (sameName(p.name, key)) {
            found = i;
            break;
        }
        insertAfter = i;
    }

    std::string out;
    out.reserve(data.size() + section.size() + key.size() + value.size() + 8);
    auto put = [&](std::size_t i, std::string_view endIfNone) {
        const std::string_view text = lines[i].text;
        out.append(text);
        if (!lines[i].end.empty()) {
            out.append(lines[i].end);
        } else if (!endIfNone.empty() && !text.empty() && text.back() == '\r') {
            // A last line ending in a lone CR: an LF after it would turn that CR into a line
            // end and the line into another one, which could hide the key written below it.
            out.append("\r\n");
        } else {
            out.append(endIfNone);
        }
    };
    auto putKey = [&](std::string_view name, std::string_view end) {
        out.append(name).append("=").append(value).append(end);
    };

    if (found < lines.size()) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i != found) {
                put(i, {});
                continue;
            }
            // In place, with the key's own spelling and its own line end.
            const std::string_view text = parseText(lines, i);
            out.append(lines[i].text.substr(0, lines[i].text.size() - text.size()));
            putKey(parseLine(text).name, lines[i].end);
        }
    } else if (header < lines.size()) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            put(i, i == insertAfter ? eol : std::string_view());
            if (i == insertAfter) putKey(key, eol);
        }
    } else {
        // A last line without its line end gets one, so "[S]" starts a line of its own.
        for (std::size_t i = 0; i < lines.size(); ++i) put(i, eol);
        out.append("[").append(section).append("]").append(eol);
        putKey(key, eol);
    }
    return out;
}

// Replaces the file by a new one with the given text: a temporary file beside it, flushed to
// the disk, then renamed over it, so that readers and a crash see the old file or the new one
// and never a part. `old` is the replaced file's status, or null for a new file.
bool replaceFile(const std::string& target, const std::string& folder, std::string_view data,
                 const struct stat* old) {
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial++);
        // 0666: a new settings file gets the usual mode under the user's umask.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = true;
    if (old) {
        // Best effort for the owner (only root may give a file away); the mode is kept, and
        // set after fchown, which clears set-id bits.
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            (void)!::fchown(fd, old->st_uid, old->st_gid);
        ok = ::fchmod(fd, old->st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    SyncFolder(folder);
    return true;
}

// How long a write waits for the companion lock while its holder shows no sign of work
// (a stopped mascot, or anyone holding it with flock): then the write is refused like any
// other, the old file stays whole, and the next write tries again.
constexpr int kLockPatienceMs = 1500;

bool allDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Temporary files "<name>.tmp.<pid>.<n>" of writers killed between writing and renaming. A
// writer holds the lock for as long as its temporary file exists, and the caller holds it
// now; a file is still only removed when no process of that pid lives.
void removeStaleTemporaries(const std::string& folder, const std::string& target) {
    const std::string prefix = NameOf(target) + ".tmp.";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = name.substr(prefix.size());
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos || !allDigits(rest.substr(0, dot)) ||
            !allDigits(rest.substr(dot + 1)) || dot > 9)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dot))));
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace

std::string IniFile::read(const std::string& path, const std::string& section,
                          const std::string& key) {
    const std::string_view sec = trimView(section);
    const std::string_view k = trimView(key);
    if (sec.empty() || k.empty()) return std::string();
    std::string data;
    if (ReadWholeFile(path, data) != FileLoad::Loaded) return std::string();

    const std::vector<Line> lines = splitLines(data);
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Parsed p = parseLine(parseText(lines, i));
        if (p.kind == Kind::Section) {
            // Only the first section of that name counts.
            if (inSection) break;
            inSection = sameName(p.name, sec);
        } else if (inSection && p.kind == Kind::Key && sameName(p.name, k)) {
            return readValue(p.value);
        }
    }
    return std::string();
}

bool IniFile::write(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
    const std::string_view sec = trimView(section);
    const std::string_view k = trimView(key);
    if (!storable(sec, k, value)) return false;

    const std::string target = resolveLinks(path);
    if (target.empty()) return false;
    const std::string folder = FolderOf(target);
    struct stat dirSt {};
    // Checked before the lock file is made, so that a refused folder is left untouched.
    if (::stat(folder.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode) || !writable(folder, dirSt))
        return false;
    struct stat st {};
    // A name that stands for a device, a FIFO or a folder is never written, and gets no lock
    // file beside it either (a settings file linked to /dev/null would make /dev/null.lock).
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;

    // The lock file is made beside the file: the settings file itself cannot carry the lock,
    // as every write replaces it by a new file.
    const FileLock lock(target + ".lock", kLockPatienceMs, target);
    if (!lock.held()) return false;
    removeStaleTemporaries(folder, target);

    std::string data;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        // A rename would replace a read-only file all the same: the check must come first.
        if (!S_ISREG(st.st_mode) || !writable(target, st)) return false;
        if (ReadWholeFile(target, data) != FileLoad::Loaded) return false;
    } else if (errno != ENOENT) {
        return false;
    }

    const std::string updated = withValue(data, sec, k, value);
    if (exists && updated == data) return true;
    return replaceFile(target, folder, updated, exists ? &st : nullptr);
}

bool IniFile::tooLarge(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<unsigned long long>(st.st_size) > kMaxSettingsFileBytes;
}

bool IniFile::folderWritable(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && writable(folder, st);
}

}  // namespace zuna

#pragma once
// Reader and writer of Windows-style settings (INI) files, UTF-8 text, with the observable
// behaviour of GetPrivateProfileString / WritePrivateProfileString:
// - section and key names match without regard to ASCII letter case; blanks and tabs around
//   names and values are ignored; one outer pair of matching quotes around a value is removed;
// - a line whose first non-blank character is ";" is a comment; a section name ends at the
//   first "]" ("[" without "]" is an ordinary line); the first of two equal sections and the
//   first of two equal keys win; keys before any section cannot be read;
// - a value is read whole up to 4,096 bytes and cut beyond, never splitting a character, and
//   ends at a zero byte;
// - a write rewrites the file whole and atomically (temporary file beside it, fsync, rename)
//   under an flock on the companion file path + ".lock", keeps every other line byte for byte
//   and the line ends (CR LF stays CR LF), and creates file, section or key as needed;
// - the lock file must be a regular file of the effective user (never a link or a FIFO); a
//   lock whose holder shows no progress for a second and a half, or a terminate request
//   during the wait, refuses the write; temporary files of dead writers are removed;
// - a refused write is silent and leaves the old file whole: a file or folder whose owner
//   write bit is clear (root included) or that is not writable, a file that is not a regular
//   one (which gets no lock file either), a file over 4 MiB, or a name or value holding CR,
//   LF or a zero byte, a section name holding "]" or a key holding "=" or starting with ";"
//   or "[";
// - a settings file that is a symbolic link is written through to its target; the file keeps
//   its mode bits (and, where allowed, its owner) across the rewrite.

#include <string>

namespace zuna {

class IniFile {
public:
    // The value, "" when the file, section or key is missing or the value is empty.
    static std::string read(const std::string& path, const std::string& section,
                            const std::string& key);
    // Stores key=value in the section; false when the write was refused.
    static bool write(const std::string& path, const std::string& section, const std::string& key,
                      const std::string& value);
    // Whether the path names a file too large to be a settings file (over 4 MiB): it reads as
    // missing, and every write to it is refused.
    static bool tooLarge(const std::string& path);
    // Whether a write may create or replace a settings file in this folder: the same test
    // that write() makes of the folder (an existing folder, its owner write bit set, and
    // writable for this process).
    static bool folderWritable(const std::string& folder);
};

}  // namespace zuna

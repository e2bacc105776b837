#pragma once
// Reader and writer of Windows-style settings (INI) files, UTF-8 text, with the observable
// behaviour of GetPrivateProfileString / WritePrivateProfileString:
// - section and key names match without regard to ASCII letter case; blanks and tabs around
//   names and values are ignored; one outer pair of matching quotes around a value is removed;
// - a line whose first non-blank character is ";" is a comment; a section name ends at the
//   first "]"; the first of two equal sections and the first of two equal keys win;
// - a value is read cut to 248 bytes, never splitting a character;
// - a write rewrites the file whole and atomically (temporary file, flush, rename) under an
//   advisory lock on a companion lock file, keeps every other line and the line ends (CR LF
//   stays CR LF), and creates file, section or key as needed;
// - a refused write (read-only file or folder) is silent and leaves the old file whole.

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
};

}  // namespace zuna

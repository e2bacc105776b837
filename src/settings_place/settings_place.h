#pragma once
// Where the settings file lives: beside the executable when a write there is allowed, else in
// the user's configuration folder, which starts as a copy of the file beside the executable.

#include <string>

namespace zuna {

// The executable's whole file name, everything after the last "/": programs here carry no
// extension, so nothing is cut ("zuna-1.0" stays "zuna-1.0").
std::string ExeFileName(const std::string& exePath);

// The base of the user's configuration folders: XDG_CONFIG_HOME when it is an absolute path,
// else HOME + "/.config". Either pointer may be null.
std::string UserConfigBase(const char* xdgConfigHome, const char* home);

// The folder of the settings file (no trailing "/"): the executable's folder when the settings
// writer would accept a file there, else configBase + "/zuna", made when missing. In that case
// a settings file the user does not have yet starts as a copy of the one beside the executable
// (an administrator's defaults), when there is one.
std::string ChooseSettingsFolder(const std::string& exePath, const std::string& configBase);

// Copies the settings file `from` to `to` when `to` does not exist: a regular file of at most
// the size the settings reader takes, copied whole or not at all, never replacing a file that
// appeared meanwhile. The copy gets the mode of a new settings file. True when it was made.
bool SeedSettingsFile(const std::string& from, const std::string& to);

}  // namespace zuna

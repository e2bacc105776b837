#pragma once
// The per-instance settings file: one section per numbered instance, named after the
// mascot window's caption, and one program section named after the executable.

#include <string>

namespace zuna {

struct Form1;

// The executable's folder (no trailing "/") and its whole file name without the folder: the
// settings file is that name + ".ini", the explanation text that name + ".txt".
std::string ExeFolder(const Form1& f);
std::string ExeName(const Form1& f);
// The executable's folder with a "/" unless it already ends with one.
std::string ExeFolderSlash(const Form1& f);
// The settings file: its folder (beside the executable when that is writable, else the
// user's configuration folder), the executable's name and ".ini".
std::string SettingsFile(const Form1& f);

// The value of a key as text, "" when missing or empty. dsp: 0 nothing, 2 a message and the
// end of the process, any other value a message.
std::string INI_Read(Form1& f, const std::string& file, const std::string& section,
                     const std::string& item, int dsp);
std::string INI_Read_CAP(Form1& f, const std::string& item, int dsp);
void INI_Write_CAP(Form1& f, const std::string& item, const std::string& wdat);
std::string INI_Read_EXE(Form1& f, const std::string& item, int dsp);
void INI_Write_EXE(Form1& f, const std::string& item, const std::string& value);

}  // namespace zuna

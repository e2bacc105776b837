/*
 * Derives the settings file's path from the platform's settings folder and the executable's name,
 * and passes reads and writes on to IniFile. The _CAP procedures use the window's caption as the
 * section, the _EXE ones the program's name, within the same file. Paths are worked out anew at
 * each call.
 */
#include "core/settings.h"

#include "core/IniFile.h"
#include "core/form1.h"
#include "core/settings_place.h"

namespace zuna {

std::string ExeFolder(const Form1& f) {
    const std::string exe = f.P.sys->exePath();
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return std::string();
    // For "/zuna" the cut below would give an empty string, the answer for a path without a slash.
    if (slash == 0) return "/";
    return exe.substr(0, slash);
}

std::string ExeName(const Form1& f) {
    return ExeFileName(f.P.sys->exePath());
}

std::string ExeFolderSlash(const Form1& f) {
    std::string d = ExeFolder(f);
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

std::string SettingsFile(const Form1& f) {
    std::string folder = f.P.sys->settingsFolder();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + ExeName(f) + ".ini";
}

// A missing item and an empty one look alike here. With dsp 0 the caller just gets ""; any other
// value shows a message first, and 2 then ends the program.
std::string INI_Read(Form1& f, const std::string& file, const std::string& section,
                     const std::string& item, int dsp) {
    const std::string value = IniFile::read(file, section, item);
    if (!value.empty()) return value;
    if (dsp != 0) {
        MsgBox(f, "｢" + file + "｣ｾｸｼｮﾝ｢" + section + "｣ｱｲﾃﾑ｢" + item + "｣が未設定です。",
               "INI_Read");
        if (dsp == 2) f.P.sys->endNow();
    }
    return std::string();
}

std::string INI_Read_CAP(Form1& f, const std::string& item, int dsp) {
    return INI_Read(f, SettingsFile(f), f.window().caption(), item, dsp);
}

void INI_Write_CAP(Form1& f, const std::string& item, const std::string& wdat) {
    IniFile::write(SettingsFile(f), f.window().caption(), item, wdat);
}

std::string INI_Read_EXE(Form1& f, const std::string& item, int dsp) {
    return INI_Read(f, SettingsFile(f), ExeName(f), item, dsp);
}

void INI_Write_EXE(Form1& f, const std::string& item, const std::string& value) {
    IniFile::write(SettingsFile(f), ExeName(f), item, value);
}

}  // namespace zuna

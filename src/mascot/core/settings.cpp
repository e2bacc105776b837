#include "mascot/core/settings.h"

#include <QLoggingCategory>

#include "ini/IniFile.h"
#include "settings_place/settings_place.h"
#include "state/form1.h"
#include "text/path_text.h"

namespace zuna {

Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_LOGGING_CATEGORY(lcSettings, "zuna.settings", QtWarningMsg)

namespace {

// A file too large to be a settings file reads as missing and refuses every write, so the
// mascots run on their defaults and nothing the user changes is kept: said once a process.
void NoteRefusedFile(const std::string& file) {
    static bool told = false;
    if (told || !IniFile::tooLarge(file)) return;
    told = true;
    qCWarning(lcSettings,
              "%s is larger than 4 MiB, too large for a settings file: it is not read, and no "
              "setting is saved",
              file.c_str());
}

}  // namespace

std::string ExeFolder(const Form1& f) {
    return FolderOf(f.P.sys->exePath());
}

std::string ExeName(const Form1& f) {
    return ExeFileName(f.P.sys->exePath());
}

std::string ExeFolderSlash(const Form1& f) {
    return WithTrailingSlash(ExeFolder(f));
}

std::string SettingsFile(const Form1& f) {
    return JoinPath(f.P.sys->settingsFolder(), ExeName(f) + ".ini");
}

std::string INI_Read(Form1& f, const std::string& file, const std::string& section,
                     const std::string& item, int dsp) {
    const std::string value = IniFile::read(file, section, item);
    if (!value.empty()) return value;
    NoteRefusedFile(file);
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
    const std::string file = SettingsFile(f);
    if (!IniFile::write(file, f.window().caption(), item, wdat)) NoteRefusedFile(file);
}

std::string INI_Read_EXE(Form1& f, const std::string& item, int dsp) {
    return INI_Read(f, SettingsFile(f), ExeName(f), item, dsp);
}

void INI_Write_EXE(Form1& f, const std::string& item, const std::string& value) {
    const std::string file = SettingsFile(f);
    if (!IniFile::write(file, ExeName(f), item, value)) NoteRefusedFile(file);
}

}  // namespace zuna

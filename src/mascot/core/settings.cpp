#include "mascot/core/settings.h"

#include <map>

#include "ini/IniFile.h"
#include "mascot/core/log.h"
#include "settings_place/settings_place.h"
#include "state/form1.h"
#include "text/path_text.h"

namespace zuna {

namespace {

// What this process has said of a settings file: each thing once (a process has one settings
// file; the tests give each case a file of its own).
struct Told {
    bool tooLarge = false;
    bool refusedWrite = false;
};

Told& ToldOf(const std::string& file) {
    static std::map<std::string, Told> told;
    return told[file];
}

// A file too large to be a settings file reads as missing and refuses every write, so the
// mascots run on their defaults and nothing the user changes is kept. True when it is one.
bool NoteTooLarge(const std::string& file) {
    if (!IniFile::tooLarge(file)) return false;
    Told& told = ToldOf(file);
    if (!told.tooLarge)
        qCWarning(lcSettings,
                  "%s is larger than 4 MiB, too large for a settings file: it is not read, and "
                  "no setting is saved",
                  file.c_str());
    told.tooLarge = true;
    return true;
}

// A refused write leaves the file as it was and tells the user nothing: the first one says
// here which file and key (never the value, which may be a private path).
void NoteRefusedWrite(const std::string& file, const std::string& section,
                      const std::string& item) {
    if (NoteTooLarge(file)) return;
    Told& told = ToldOf(file);
    if (told.refusedWrite) return;
    told.refusedWrite = true;
    qCWarning(lcSettings,
              "%s refused the setting \"%s\" of [%s] and keeps what it had: the file or its "
              "folder is not writable or not a regular file, its lock stayed taken, or the text "
              "cannot be stored there (later refusals are not told)",
              file.c_str(), item.c_str(), section.c_str());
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
    std::string value = IniFile::read(file, section, item);
    if (!value.empty()) return value;
    NoteTooLarge(file);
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
    const std::string section = f.window().caption();
    if (!IniFile::write(file, section, item, wdat)) NoteRefusedWrite(file, section, item);
}

std::string INI_Read_EXE(Form1& f, const std::string& item, int dsp) {
    return INI_Read(f, SettingsFile(f), ExeName(f), item, dsp);
}

void INI_Write_EXE(Form1& f, const std::string& item, const std::string& value) {
    const std::string file = SettingsFile(f);
    const std::string section = ExeName(f);
    if (!IniFile::write(file, section, item, value)) NoteRefusedWrite(file, section, item);
}

}  // namespace zuna

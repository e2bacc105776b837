#include "mascot/behaviour/menu.h"

#include "mascot/core/settings.h"
#include "mascot/core/settings_keys.h"
#include "mascot/outline/make_rgn.h"
#include "mascot/platform/pic_dialog.h"
#include "state/form1.h"
#include "text/path_text.h"
#include "text/text.h"

namespace zuna {
namespace {

// Settings keys live in the numbered instance's section; a scripted mascot writes none.
void WriteKey(Form1& f, const std::string& item, const std::string& value) {
    if (f.settingsMode()) INI_Write_CAP(f, item, value);
}

// One appearance item: checking it arms its mode and minimises the mascot until then.
void ToggleAppearance(Form1& f, int16_t index, PopupCommand otherItem, int16_t mode,
                      const char* ownKey, const char* otherKey) {
    MenuItem& item = f.menu_popup[index];
    item.checked = !item.checked;
    if (item.checked) {
        f.window().minimize();
        WriteKey(f, ownKey, "1");
        WriteKey(f, otherKey, "0");
        f.menu_popup[menu_inx(f, CaptionOf(otherItem))].checked = false;
        f.TMR_MOD = mode;
        f.P.timer2->setEnabled(true);
    } else {
        // Timer2 stays on; its ticks do nothing while TMR_MOD is 0.
        f.TMR_MOD = 0;
        WriteKey(f, ownKey, "0");
    }
}

void ToggleAutoChange(Form1& f, int16_t index) {
    MenuItem& item = f.menu_popup[index];
    item.checked = !item.checked;
    f.AUTO_CHANGER = item.checked ? -1 : 0;
    if (item.checked) {
        f.File1.setPath(f.FOLDER);
        f.File1.refresh(*f.P.sys);
        WriteKey(f, key::kAutoChange, "1");
    } else {
        WriteKey(f, key::kAutoChange, "0");
    }
}

// At most one motion item is checked: the chosen one, unless choosing it took its mark away.
void ChooseMotion(Form1& f, int16_t index, MoveMode mode) {
    for (int k = kKosoKoso; k <= kLastMoveMode; ++k) {
        const int16_t i = menu_inx(f, MotionCaption(k));
        if (i != index) f.menu_popup[i].checked = false;
    }
    MenuItem& item = f.menu_popup[index];
    item.checked = !item.checked;
    f.MOVE_MODE = item.checked ? mode : kStill;
    WriteKey(f, key::kMove, SignedSpaceText(f.MOVE_MODE));
}

// A web address is handed over as it is; anything else names a file.
bool IsWebAddress(const std::string& text) {
    if (text.rfind("mailto:", 0) == 0) return true;
    const std::size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0) return false;
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(text[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

}  // namespace

void menu_popup_Click(Form1& f, int16_t Index) {
    if (Index < 0 || static_cast<std::size_t>(Index) >= f.menu_popup.size()) return;
    // The right-click paused blinking while the menu was open.
    if (f.menu_popup[menu_inx(f, MotionCaption(kTenMetsu))].checked) f.MOVE_MODE = kTenMetsu;

    // The command is the caption's; a caption of no item does nothing, as a separator.
    const PopupItem* chosen = PopupItemOf(f.menu_popup[Index].caption);
    switch (chosen ? chosen->command : PopupCommand::kSeparator) {
        case PopupCommand::kQuit:
            f.window().closeWindow();
            return;
        case PopupCommand::kDuplicate:
            Hukusei(f);
            return;
        case PopupCommand::kAnother:
            // The new process numbers itself as the next free instance.
            f.P.sys->startDetached(f.P.sys->exePath(), {});
            return;
        case PopupCommand::kMinimize:
            f.window().minimize();
            break;
        case PopupCommand::kAtSetTime:
            ToggleAppearance(f, Index, PopupCommand::kWhenAway, 1, key::kSet, key::kSsv);
            break;
        case PopupCommand::kWhenAway:
            ToggleAppearance(f, Index, PopupCommand::kAtSetTime, 2, key::kSsv, key::kSet);
            break;
        case PopupCommand::kAutoChange:
            ToggleAutoChange(f, Index);
            break;
        case PopupCommand::kChangePicture: {
            const std::string path = Select_Pic_File(f);
            if (!path.empty()) {
                f.FILE_NAM = path;
                Make_Rgn(f);
            }
            break;
        }
        case PopupCommand::kSettings:
            f.P.settingsDialog->showDialog(false);
            break;
        case PopupCommand::kEditPicture:
            Shell_Open(f, f.window().handle(), f.FILE_NAM, "");
            break;
        case PopupCommand::kMotion:
            ChooseMotion(f, Index, chosen->mode);
            break;
        case PopupCommand::kExplanation:
            // Shipped beside the executable, wherever the mascot was started from.
            Shell_Open(f, f.window().handle(), ExeFolderSlash(f) + ExeName(f) + ".txt", "");
            break;
        case PopupCommand::kSeparator:
            break;
    }
    SetTimer1Interval(f);
}

std::string HukuseiArguments(Form1& f) {
    const float x = static_cast<float>(f.OX) / static_cast<float>(f.TPPX()) + 20.0f;
    const float y = static_cast<float>(f.OY) / static_cast<float>(f.TPPY()) + 20.0f +
                    static_cast<float>(f.CAP_H);
    std::string a = f.FILE_NAM + " /M=" + DecimalText(f.MOVE_MODE) + "/X=" + SingleText(x) +
                    "/Y=" + SingleText(y);
    for (const MotionParameter& p : kMotionParameters) {
        if (p.mode != f.MOVE_MODE) continue;
        a += p.argSwitch;
        a += p.member.whole ? SignedSpaceText(f.*p.member.whole)
                            : SignedSpaceSingle(f.*p.member.single);
    }
    return a;
}

void Hukusei(Form1& f) {
    // One argument, so that a picture path with blanks arrives whole and nothing in it is
    // ever read by a shell.
    f.P.sys->startDetached(f.P.sys->exePath(), {HukuseiArguments(f)});
}

bool Shell_Open(Form1& f, WinId, const std::string& file, const std::string& directory) {
    if (file.empty()) return false;
    if (IsWebAddress(file) || file[0] == '/') return f.P.sys->shellOpen(file);
    // The desktop opens absolute paths only; a relative name means the working folder.
    return f.P.sys->shellOpen(
        JoinPath(directory.empty() ? f.P.sys->currentDir() : directory, file));
}

}  // namespace zuna

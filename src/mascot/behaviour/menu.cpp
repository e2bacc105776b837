#include "mascot/behaviour/menu.h"

#include <array>

#include "mascot/core/settings.h"
#include "mascot/core/settings_keys.h"
#include "mascot/outline/make_rgn.h"
#include "mascot/platform/pic_dialog.h"
#include "state/form1.h"
#include "text/path_text.h"
#include "text/text.h"

namespace zuna {
namespace {

constexpr const char* kQuit = "終了";
constexpr const char* kMinimize = "最小化";
constexpr const char* kDuplicate = "複製";
constexpr const char* kAnother = "追加";
constexpr const char* kAtSetTime = "設定時刻に表示";
constexpr const char* kWhenAway = "いない時に表示";
constexpr const char* kAutoChange = "絵の自動切替";
constexpr const char* kChangePicture = "絵を替える";
constexpr const char* kSettings = "設定";
constexpr const char* kEditPicture = "絵の編集";
constexpr const char* kExplanation = "説明";
// The motion items in mode order: the first is mode 1.
constexpr std::array<const char*, 5> kMotionItems = {"こそこそ", "これこれ", "ぶるぶる", "くるくる",
                                                     "てんめつ"};
constexpr const char* kBlinkItem = "てんめつ";

// Settings keys live in the numbered instance's section; a scripted mascot writes none.
void WriteKey(Form1& f, const std::string& item, const std::string& value) {
    if (f.settingsMode()) INI_Write_CAP(f, item, value);
}

// One appearance item: checking it arms its mode and minimises the mascot until then.
void ToggleAppearance(Form1& f, int16_t index, const char* otherItem, int16_t mode,
                      const char* ownKey, const char* otherKey) {
    MenuItem& item = f.menu_popup[index];
    item.checked = !item.checked;
    if (item.checked) {
        f.window().minimize();
        WriteKey(f, ownKey, "1");
        WriteKey(f, otherKey, "0");
        f.menu_popup[menu_inx(f, otherItem)].checked = false;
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

void ChooseMotion(Form1& f, int16_t index) {
    const int16_t k0 = menu_inx(f, kMotionItems[0]);
    for (int k = k0; k < k0 + static_cast<int>(kMotionItems.size()); ++k)
        if (k != index && k < static_cast<int>(f.menu_popup.size()))
            f.menu_popup[static_cast<std::size_t>(k)].checked = false;
    MenuItem& item = f.menu_popup[index];
    item.checked = !item.checked;
    f.MOVE_MODE = item.checked ? static_cast<int16_t>(index - k0 + kKosoKoso) : int16_t{kStill};
    WriteKey(f, key::kMove, SignedSpaceText(f.MOVE_MODE));
}

bool IsMotionItem(const std::string& caption) {
    for (const char* c : kMotionItems)
        if (caption == c) return true;
    return false;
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
    if (f.menu_popup[menu_inx(f, kBlinkItem)].checked) f.MOVE_MODE = kTenMetsu;

    const std::string caption = f.menu_popup[Index].caption;
    if (caption == kQuit) {
        f.window().closeWindow();
        return;
    }
    if (caption == kDuplicate) {
        Hukusei(f);
        return;
    }
    if (caption == kAnother) {
        // The new process numbers itself as the next free instance.
        f.P.sys->startDetached(f.P.sys->exePath(), {});
        return;
    }

    if (caption == kMinimize) {
        f.window().minimize();
    } else if (caption == kAtSetTime) {
        ToggleAppearance(f, Index, kWhenAway, 1, key::kSet, key::kSsv);
    } else if (caption == kWhenAway) {
        ToggleAppearance(f, Index, kAtSetTime, 2, key::kSsv, key::kSet);
    } else if (caption == kAutoChange) {
        ToggleAutoChange(f, Index);
    } else if (caption == kChangePicture) {
        const std::string path = Select_Pic_File(f);
        if (!path.empty()) {
            f.FILE_NAM = path;
            Make_Rgn(f);
        }
    } else if (caption == kSettings) {
        f.P.settingsDialog->showDialog(false);
    } else if (caption == kEditPicture) {
        Shell_Open(f, f.window().handle(), f.FILE_NAM, "");
    } else if (IsMotionItem(caption)) {
        ChooseMotion(f, Index);
    } else if (caption == kExplanation) {
        // Shipped beside the executable, wherever the mascot was started from.
        Shell_Open(f, f.window().handle(), ExeFolderSlash(f) + ExeName(f) + ".txt", "");
    }
    SetTimer1Interval(f);
}

std::string HukuseiArguments(Form1& f) {
    const float x = static_cast<float>(f.OX) / static_cast<float>(f.TPPX()) + 20.0f;
    const float y = static_cast<float>(f.OY) / static_cast<float>(f.TPPY()) + 20.0f +
                    static_cast<float>(f.CAP_H);
    std::string a = f.FILE_NAM + " /M=" + DecimalText(f.MOVE_MODE) + "/X=" + SingleText(x) +
                    "/Y=" + SingleText(y);
    switch (f.MOVE_MODE) {
        case kKoreKore:
            a += "/P1=" + SignedSpaceText(f.MOV_KORE_DX) + "/P2=" + SignedSpaceText(f.MOV_KORE_DY) +
                 "/P3=" + SignedSpaceText(f.MOV_KORE_SP);
            break;
        case kBuruBuru:
            a += "/P1=" + SignedSpaceText(f.MOV_BURU_DXY);
            break;
        case kKuruKuru:
            a += "/P1=" + SignedSpaceText(f.MOV_KURU_R);
            break;
        case kTenMetsu:
            a += "/P1=" + SignedSpaceSingle(f.MOV_TEN_S);
            break;
        default:
            break;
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

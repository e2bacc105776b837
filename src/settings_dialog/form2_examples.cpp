#include "settings_dialog/form2_examples.h"

#include "behaviour/caution.h"
#include "behaviour/menu.h"
#include "core/form1.h"
#include "core/settings.h"
#include "outline/make_rgn.h"
#include "settings_dialog/form2_build_info.h"
#include "settings_dialog/form2_logic.h"
#include "settings_dialog/form2_view.h"

namespace zuna {
namespace {

constexpr const char* kUsageHeading = "■用法";
constexpr int16_t kUsageLine = 8;
constexpr const char* kUsagePointer = "Pointer3.gif";
constexpr const char* kFlyPicture = "Rupi.gif";
constexpr const char* kSetTimeItem = "設定時刻に表示";
constexpr const char* kAwayItem = "いない時に表示";
constexpr const char* kSwitchItem = "絵の自動切替";
constexpr const char* kFirstMotionItem = "こそこそ";
constexpr int kMotionItems = 5;
constexpr int16_t kExampleShake = 5;
constexpr int kFlyPause = 100;
constexpr const char* kEditorProgram = "zuna-memo";
constexpr const char* kReadme = "README.txt";
constexpr const char* kHomeTip = "zuna の説明 (README)";
constexpr uint32_t kFollowedLink = RGB(255, 0, 0);

// The item that menu_inx finds, or none: menu_inx answers 0 both for the first item and
// for a caption that no item has.
MenuItem* ItemByCaption(Form1& f, const std::string& cap) {
    const int i = menu_inx(f, cap);
    if (i < 0 || i >= static_cast<int>(f.menu_popup.size())) return nullptr;
    if (f.menu_popup[i].caption != cap) return nullptr;
    return &f.menu_popup[i];
}

// A path as the path part of a file address: every byte but the unreserved ones and "/"
// percent-encoded, so that blanks and non-ASCII folder names survive a strict URL parser.
std::string FileUrl(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    return url;
}

void KoreKoreExample(Form1& f, Form2Logic& dialog) {
    // Cancel puts this back, so the pointer shakes gently whatever the field held.
    dialog.SAVE_BURU_DXY = kExampleShake;
    caution(f, kUsageHeading, kUsageLine, kUsagePointer);
    dialog.Command2_Click(1);
}

void FlyExample(Form1& f, Form2Logic& dialog) {
    f.P.timer2->setEnabled(false);
    f.AUTO_CHANGER = 0;
    f.TMR_MOD = 0;
    for (const char* cap : {kSetTimeItem, kAwayItem, kSwitchItem})
        if (MenuItem* item = ItemByCaption(f, cap)) item->checked = false;

    // Sneaking only, the menu as a scripted mascot's: the other motions are greyed.
    f.MOVE_MODE = kKosoKoso;
    if (ItemByCaption(f, kFirstMotionItem)) {
        const int k0 = menu_inx(f, kFirstMotionItem);
        for (int k = k0; k < k0 + kMotionItems && k < static_cast<int>(f.menu_popup.size()); ++k) {
            f.menu_popup[k].checked = k == k0;
            f.menu_popup[k].enabled = k == k0;
        }
    }

    f.FILE_NAM = ExeFolderSlash(f) + kFlyPicture;
    Make_Rgn(f);
    Hukusei(f);
    f.P.sys->Sleep(kFlyPause);
    Hukusei(f);
    f.P.sys->Sleep(kFlyPause);
    Hukusei(f);
    dialog.Command2_Click(1);
}

}  // namespace

std::string HomeUrl(const Form1& f) {
    const std::string built = kZunaHomeUrl;
    if (!built.empty()) return built;
    return FileUrl(ExeFolderSlash(f) + kReadme);
}

std::string HomeUrlTip() {
    return kZunaHomeUrl[0] != '\0' ? kZunaHomeUrlTip : kHomeTip;
}

std::string VersionText() {
    return std::to_string(kZunaVersionMajor) + "." + std::to_string(kZunaVersionMinor) + "." +
           std::to_string(kZunaVersionRevision);
}

void Cmd_EX_Click(Form1& f, Form2Logic& dialog, int Index) {
    if (Index == 0) KoreKoreExample(f, dialog);
    if (Index == 1) FlyExample(f, dialog);
}

void Lab_URL_Click(Form1& f, Form2ExtrasView& view) {
    // Shown as followed before the browser takes its time to come up.
    view.setLinkColour(kFollowedLink);
    Shell_Open(f, view.handle(), view.linkCaption(), "");
}

void Img_HAN_MouseMove(Form1& f, Form2ExtrasView& view) {
    view.setPictureToolTip(ExeName(f) + " Ver." + VersionText());
}

void Img_HAN_Click(Form1& f) {
    f.P.sys->startDetached(ExeFolderSlash(f) + kEditorProgram, {SettingsFile(f)});
}

}  // namespace zuna

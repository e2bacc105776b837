#include "dialog/logic/form2_examples.h"

#include <string_view>

#include "dialog/logic/form2_build_info.h"
#include "dialog/logic/form2_logic.h"
#include "dialog/logic/form2_view.h"
#include "mascot/behaviour/caution.h"
#include "mascot/behaviour/menu.h"
#include "mascot/core/settings.h"
#include "mascot/outline/make_rgn.h"
#include "state/form1.h"

namespace zuna {
namespace {

constexpr const char* kUsageHeading = "■用法";
constexpr int16_t kUsageLine = 8;
constexpr const char* kUsagePointer = "Pointer3.gif";
constexpr const char* kFlyPicture = "Rupi.gif";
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

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void KoreKoreExample(Form1& f, Form2Logic& dialog) {
    // Cancel puts this back, so the pointer shakes gently whatever the field held.
    dialog.SAVE.MOV_BURU_DXY = kExampleShake;
    caution(f, kUsageHeading, kUsageLine, kUsagePointer);
    dialog.Command2_Click(1);
}

void FlyExample(Form1& f, Form2Logic& dialog) {
    f.P.timer2->setEnabled(false);
    f.AUTO_CHANGER = 0;
    f.TMR_MOD = 0;
    for (PopupCommand c :
         {PopupCommand::kAtSetTime, PopupCommand::kWhenAway, PopupCommand::kAutoChange})
        if (MenuItem* item = ItemByCaption(f, CaptionOf(c))) item->checked = false;

    // Sneaking only, the menu as a scripted mascot's: the other motions are greyed.
    f.MOVE_MODE = kKosoKoso;
    for (int k = kKosoKoso; k <= kLastMoveMode; ++k) {
        if (MenuItem* item = ItemByCaption(f, MotionCaption(k))) {
            item->checked = k == kKosoKoso;
            item->enabled = k == kKosoKoso;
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
    std::string built = kZunaHomeUrl;
    if (!built.empty()) return built;
    return FileUrl(ExeFolderSlash(f) + kReadme);
}

std::string HomeUrlTip() {
    return kZunaHomeUrl[0] != '\0' ? kZunaHomeUrlTip : kHomeTip;
}

std::string ReadableAddress(const std::string& address) {
    constexpr std::string_view kFileScheme = "file://";
    if (address.compare(0, kFileScheme.size(), kFileScheme) != 0) return address;
    std::string path;
    for (std::size_t i = kFileScheme.size(); i < address.size(); ++i) {
        const int hi = i + 2 < address.size() ? HexDigit(address[i + 1]) : -1;
        const int lo = hi >= 0 ? HexDigit(address[i + 2]) : -1;
        if (address[i] == '%' && lo >= 0) {
            path += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            path += address[i];
        }
    }
    return path;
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
    Shell_Open(f, view.handle(), view.linkAddress(), "");
}

void Img_HAN_MouseMove(Form1& f, Form2ExtrasView& view) {
    view.setPictureToolTip(ExeName(f) + " Ver." + VersionText());
}

void Img_HAN_Click(Form1& f) {
    f.P.sys->startDetached(ExeFolderSlash(f) + kEditorProgram, {SettingsFile(f)});
}

}  // namespace zuna

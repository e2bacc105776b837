/*
 * Turns one argument text into a mascot's picture, place and motion. The text is first cut at the
 * earliest switch key; what stands before the cut is the picture path, and each value is then
 * looked up by key in the whole text. The motion mode must be settled before the timer interval
 * and the parameters, since both parameter passes pick their entries by it.
 */
#include "mascot/core/cmdline.h"

#include <string_view>

#include "mascot/platform/paths.h"
#include "state/form1.h"
#include "text/text.h"

namespace zuna {
namespace {

// A parameter's switch must end the picture path like the others.
constexpr bool EverySwitchIsAKey() {
    for (const MotionParameter& p : kMotionParameters) {
        bool found = false;
        for (const char* key : kSwitchKeys) found = found || std::string_view(key) == p.argSwitch;
        if (!found) return false;
    }
    return true;
}
static_assert(EverySwitchIsAKey(), "every motion parameter's switch is in kSwitchKeys");

}  // namespace

std::size_t PicturePathEnd(const std::string& text) {
    // Paths are full of "/": only a "/" that begins a switch key ends the path, the key in any
    // letter case, so that a mistyped "/m=2" is no part of the picture's name.
    for (std::size_t slash = text.find('/'); slash != std::string::npos;
         slash = text.find('/', slash + 1)) {
        // For "/pics/a.gif /M=2" the slashes at 0 and 5 begin no key and the one at 12 does, so 12
        // is returned. The size test keeps a tail shorter than a key from matching.
        const std::string_view rest = std::string_view(text).substr(slash);
        for (const char* key : kSwitchKeys) {
            const std::string_view k(key);
            if (rest.size() >= k.size() && EqualsAsciiIgnoreCase(rest.substr(0, k.size()), k))
                return slash;
        }
    }
    return std::string::npos;
}

std::string Get_Arg_Value(const std::string& text, const std::string& key) {
    const std::size_t p = text.find(key);
    if (p == std::string::npos) return std::string();
    // The search starts past the key's own slash. In "/X=400/Y=200" the value of "/X=" runs from 3
    // to the slash at 6, giving "400".
    std::size_t e = text.find('/', p + 1);
    if (e == std::string::npos) e = text.size();
    const std::size_t from = p + key.size();
    if (e < from) return std::string();
    return Trim(text.substr(from, e - from));
}

void CommandLineMode(Form1& f) {
    const std::string A = f.P.sys->argumentText();
    const std::size_t pathEnd = PicturePathEnd(A);
    if (pathEnd == std::string::npos) {
        MsgBox(f, "引数の指定(/M/X/Y/P1/P2)がありません");
        f.FILE_NAM.clear();
        return;
    }
    for (PopupCommand c : {PopupCommand::kAtSetTime, PopupCommand::kWhenAway,
                           PopupCommand::kAutoChange, PopupCommand::kSettings})
        f.menu_popup[menu_inx(f, CaptionOf(c))].enabled = false;
    for (int k = kKosoKoso; k <= kLastMoveMode; ++k)
        f.menu_popup[menu_inx(f, MotionCaption(k))].checked = false;

    f.FILE_NAM = Trim(A.substr(0, pathEnd));
    if (!Exist_File(*f.P.sys, f.FILE_NAM)) {
        MsgBox(f, "ﾋﾟｸﾁｬﾌｧｲﾙ " + f.FILE_NAM + " Not Found");
        f.P.sys->endNow();
    }
    const std::string m = Get_Arg_Value(A, "/M=");
    f.MOVE_MODE = RoundTo16(Val(m));
    if (f.MOVE_MODE < kStill || f.MOVE_MODE > kLastMoveMode) {
        MsgBox(f, "動作指定引数(/M=" + m + ")異常");
        f.P.sys->endNow();
    }
    // The chosen motion stays enabled, so a click can still switch it off and on; the others are
    // disabled, as their parameters are not read here.
    for (int k = kKosoKoso; k <= kLastMoveMode; ++k) {
        MenuItem& item = f.menu_popup[menu_inx(f, MotionCaption(k))];
        if (k == f.MOVE_MODE)
            item.checked = true;
        else
            item.enabled = false;
    }
    SetTimer1Interval(f);

    MascotWindow& w = f.window();
    f.OX = RoundTo32(Val(Get_Arg_Value(A, "/X=")) * f.TPPX());
    w.move(static_cast<float>(f.OX), w.top());
    // HukuseiArguments adds CAP_H to the y it writes, so it is taken off here: with CAP_H 20, a
    // window at pixel 100 writes 140 and its copy stands at 120.
    f.OY = RoundTo32((Val(Get_Arg_Value(A, "/Y=")) - f.CAP_H) * f.TPPY());
    w.move(w.left(), static_cast<float>(f.OY));

    // The chosen motion's parameters only; the others stay 0.
    for (const MotionParameter& p : kMotionParameters)
        if (p.mode == f.MOVE_MODE) SetFromNumber(f, p, Val(Get_Arg_Value(A, p.argSwitch)));
    // A second pass, so that Replace first runs when all the mode's parameters are set.
    for (const MotionParameter& p : kMotionParameters)
        if (p.mode == f.MOVE_MODE) Replace(f, p, p.onCommandLine);
    f.P.timer2->setEnabled(false);
    f.AUTO_CHANGER = 0;
    f.TMR_MOD = 0;
}

}  // namespace zuna

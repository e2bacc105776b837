#include "mascot/core/cmdline.h"

#include <string_view>

#include "mascot/platform/paths.h"
#include "state/form1.h"
#include "text/text.h"

namespace zuna {

std::size_t PicturePathEnd(const std::string& text) {
    // Paths are full of "/": only a "/" that begins a switch key ends the path, the key in any
    // letter case, so that a mistyped "/m=2" is no part of the picture's name.
    for (std::size_t slash = text.find('/'); slash != std::string::npos;
         slash = text.find('/', slash + 1)) {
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
    for (const char* cap : {"設定時刻に表示", "いない時に表示", "絵の自動切替", "設定"})
        f.menu_popup[menu_inx(f, cap)].enabled = false;
    for (int i = 14; i <= 18; ++i) f.menu_popup[i].checked = false;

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
    for (int k = kKosoKoso; k <= kLastMoveMode; ++k) {
        if (k == f.MOVE_MODE)
            f.menu_popup[13 + k].checked = true;
        else
            f.menu_popup[13 + k].enabled = false;
    }
    SetTimer1Interval(f);

    MascotWindow& w = f.window();
    f.OX = RoundTo32(Val(Get_Arg_Value(A, "/X=")) * f.TPPX());
    w.move(static_cast<float>(f.OX), w.top());
    f.OY = RoundTo32((Val(Get_Arg_Value(A, "/Y=")) - f.CAP_H) * f.TPPY());
    w.move(w.left(), static_cast<float>(f.OY));

    const double p1 = Val(Get_Arg_Value(A, "/P1="));
    const double p2 = Val(Get_Arg_Value(A, "/P2="));
    const double p3 = Val(Get_Arg_Value(A, "/P3="));
    switch (f.MOVE_MODE) {
        case kKoreKore:
            f.MOV_KORE_DX = RoundTo16(p1);
            f.MOV_KORE_DY = RoundTo16(p2);
            if (f.MOV_KORE_DX == 0 && f.MOV_KORE_DY == 0) f.MOV_KORE_DX = 30;
            f.MOV_KORE_SP = RoundTo16(p3);
            if (f.MOV_KORE_SP < 1) f.MOV_KORE_SP = 5;
            break;
        case kBuruBuru:
            f.MOV_BURU_DXY = RoundTo16(p1);
            if (f.MOV_BURU_DXY < 1) f.MOV_BURU_DXY = 5;
            break;
        case kKuruKuru:
            f.MOV_KURU_R = RoundTo16(p1);
            if (f.MOV_KURU_R < 2) f.MOV_KURU_R = 30;
            break;
        case kTenMetsu:
            f.MOV_TEN_S = static_cast<float>(p1);
            if (!(f.MOV_TEN_S >= 0.2f)) f.MOV_TEN_S = 1.0f;
            break;
        default:
            break;
    }
    f.P.timer2->setEnabled(false);
    f.AUTO_CHANGER = 0;
    f.TMR_MOD = 0;
}

}  // namespace zuna

#include "mascot/behaviour/appearance.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "mascot/outline/make_rgn.h"
#include "state/form1.h"
#include "text/datetime.h"
#include "text/path_text.h"
#include "text/text.h"

namespace zuna {
namespace {

constexpr const char* kEmptyFolderHead = "自動切替の指定フォルダ『";
constexpr const char* kEmptyFolderTail = "』にはﾋﾟｸﾁｬﾌｧｲﾙがありません";

// The last two digits of 100 + n, as the set time and the clock are compared as "hh:mm".
std::string twoDigits(int n) {
    const std::string s = std::to_string(100 + n);
    return s.size() <= 2 ? s : s.substr(s.size() - 2);
}

int32_t saturate32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void setTimeTick(Form1& f) {
    const DateTime now = f.P.sys->now();
    if (MinutesBetween(now, f.TMR_TMR) <= 0) {
        // TMR_MIN counts tenths of a minute; six seconds each.
        const int16_t seconds = RoundTo16(static_cast<double>(f.TMR_MIN) * 6);
        f.TMR_TMR_OFF = now.addSeconds(seconds);
        f.window().showNormal();
        Get_TMR_TMR(f);
        return;
    }
    if (!f.TMR_TMR_OFF.empty() && SecondsBetween(now, f.TMR_TMR_OFF) <= 0) {
        f.TMR_TMR_OFF = DateTime{};
        f.window().minimize();
    }
}

void awayTick(Form1& f) {
    AppearanceVars& a = f.appearance;
    if (a.TICKS_PER_MIN == 0) a.TICKS_PER_MIN = RoundTo32(60000.0 / f.P.timer2->interval());
    a.STILL_MAX = saturate32(static_cast<int64_t>(f.TMR2_M) * a.TICKS_PER_MIN);
    f.CUR_POS = f.P.windows->GetCursorPos();

    if (f.CUR_POS.x == a.LAST_CUR_X && f.CUR_POS.y == a.LAST_CUR_Y) {
        a.MOVED_CNT = 0;
        if (a.STILL_CNT < INT32_MAX) a.STILL_CNT += 1;
        if (a.STILL_CNT == a.STILL_MAX)
            f.window().showNormal();
        else if (a.STILL_CNT > a.STILL_MAX)
            a.STILL_CNT = a.STILL_MAX;  // shown once per still period
        return;
    }
    a.LAST_CUR_X = f.CUR_POS.x;
    a.LAST_CUR_Y = f.CUR_POS.y;
    a.STILL_CNT = 0;
    a.MOVED_CNT += 1;
    // Hidden again every third tick of movement, even when the user restored it meanwhile.
    if (a.MOVED_CNT == 1)
        f.window().minimize();
    else if (a.MOVED_CNT >= 3)
        a.MOVED_CNT = 0;
}

}  // namespace

void Get_TMR_TMR(Form1& f) {
    const DateTime now = f.P.sys->now();
    // Out-of-range hours or minutes carry over into the next hour or day rather than fail.
    if (f.TMR_H < 0) {
        DateTime t = DateTime::make(now.year, now.month, now.day, now.hour, f.TMR_M, 0);
        if (f.TMR_M <= now.minute) t = t.addHours(1);
        f.TMR_TMR = t.addSeconds(0);
        return;
    }
    DateTime t = DateTime::make(now.year, now.month, now.day, f.TMR_H, f.TMR_M, 0);
    const std::string setText = twoDigits(f.TMR_H) + ":" + twoDigits(f.TMR_M);
    const std::string nowText = twoDigits(now.hour) + ":" + twoDigits(now.minute);
    if (!(setText > nowText)) t = t.addDays(1);
    f.TMR_TMR = t.addSeconds(0);
}

void Timer2_Timer(Form1& f) {
    switch (f.TMR_MOD) {
        case 1:
            setTimeTick(f);
            break;
        case 2:
            awayTick(f);
            break;
        default:
            break;
    }
}

bool AutoSwitchStep(Form1& f) {
    if (f.AUTO_CHANGER == 0) return false;
    MotionVars& m = f.motion;
    if (m.AUTO_CNT < INT32_MAX) m.AUTO_CNT += 1;
    // The elapsed time is estimated with the interval in force now.
    const double minutes = m.AUTO_CNT / (1000.0 / f.P.timer1->interval()) / 60.0;
    if (minutes < f.AUTO_MIN) return false;

    m.AUTO_CNT = 0;
    const std::string& folder = f.File1.path();
    if (f.File1.count() == 0) {
        MsgBox(f, kEmptyFolderHead + folder + kEmptyFolderTail);
        f.P.settingsDialog->showDialog(true);
        return true;
    }
    const float r = f.P.random->Rnd();
    int idx = static_cast<int>(std::floor(static_cast<double>(f.File1.count()) * r));
    if (idx >= f.File1.count()) idx = f.File1.count() - 1;
    if (idx < 0) idx = 0;
    f.FILE_NAM = JoinPath(folder, f.File1.item(idx));
    Make_Rgn(f);
    return false;
}

}  // namespace zuna

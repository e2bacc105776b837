#include "mascot/core/startup.h"

#include "frames/frames.h"
#include "mascot/behaviour/appearance.h"
#include "mascot/core/cmdline.h"
#include "mascot/core/settings.h"
#include "mascot/core/settings_keys.h"
#include "mascot/outline/make_rgn.h"
#include "mascot/platform/paths.h"
#include "mascot/platform/pic_dialog.h"
#include "mascot/platform/window_search.h"
#include "state/form1.h"
#include "text/text.h"

namespace zuna {
namespace {

constexpr int kMaxInstances = 20;

// Takes the first free number ズナ1..ズナ20 by the captions of the running mascots.
void numberInstance(Form1& f) {
    // Released on every way out: the numbering may hold the whole X server.
    struct Held {
        WindowSystem& w;
        explicit Held(WindowSystem& ws) : w(ws) { w.lockInstances(); }
        ~Held() { w.unlockInstances(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
    } held(*f.P.windows);
    // One reading of the window list for all twenty searches: the server is held meanwhile,
    // and nothing changes under the hold.
    const std::vector<TopLevelWindow> windows = f.P.windows->listWindows();
    for (int n = 1; n <= kMaxInstances; ++n) {
        f.INST_NO = std::to_string(n);
        if (Find_Wild_Window(f, windows, "", "ズナ" + f.INST_NO) == 0) break;
    }
    f.window().setCaption("ズナ" + f.INST_NO);
}

double readValue(Form1& f, const char* key) {
    return Val(INI_Read_CAP(f, key, 0));
}

void loadSettings(Form1& f) {
    MascotWindow& w = f.window();
    const char* const atSetTime = CaptionOf(PopupCommand::kAtSetTime);

    if (readValue(f, key::kSet) != 0) {
        f.TMR_MOD = 1;
        f.P.timer2->setEnabled(true);
        f.menu_popup[menu_inx(f, atSetTime)].checked = true;
    }
    f.TMR_H = RoundTo16(readValue(f, key::kSetH));
    f.TMR_M = RoundTo16(readValue(f, key::kSetM));
    Get_TMR_TMR(f);
    f.TMR_MIN = RoundTo16(readValue(f, key::kSetMin) * 10);
    if (f.TMR_MIN == 0) f.TMR_MIN = 1;
    if (readValue(f, key::kSsv) != 0) {
        f.TMR_MOD = 2;
        f.P.timer2->setEnabled(true);
        f.menu_popup[menu_inx(f, atSetTime)].checked = false;
        f.menu_popup[menu_inx(f, CaptionOf(PopupCommand::kWhenAway))].checked = true;
    }
    f.TMR2_M = RoundTo16(readValue(f, key::kSsvM));
    if (f.TMR2_M < 1) f.TMR2_M = 5;
    f.AUTO_CHANGER = readValue(f, key::kAutoChange) != 0 ? -1 : 0;
    f.menu_popup[menu_inx(f, CaptionOf(PopupCommand::kAutoChange))].checked = f.AUTO_CHANGER == -1;
    f.FOLDER = INI_Read_CAP(f, key::kAutoChangeFolder, 0);
    if (!Exist_Folder(*f.P.sys, f.FOLDER)) f.FOLDER = ExeFolder(f);
    f.File1.setPath(f.FOLDER);
    f.File1.refresh(*f.P.sys);
    f.AUTO_MIN = RoundTo16(readValue(f, key::kAutoChangeMin));
    if (f.AUTO_MIN == 0) f.AUTO_MIN = 10;

    std::string move = INI_Read_CAP(f, key::kMove, 0);
    if (move.empty()) move = "1";
    f.MOVE_MODE = RoundTo16(Val(move));
    if (f.MOVE_MODE < kStill || f.MOVE_MODE > kLastMoveMode) f.MOVE_MODE = kKosoKoso;
    if (f.MOVE_MODE != kStill) f.menu_popup[menu_inx(f, MotionCaption(f.MOVE_MODE))].checked = true;
    SetTimer1Interval(f);

    // Every parameter is read before any is replaced: the rectangle's width is replaced
    // only when its height is 0 as well.
    for (const MotionParameter& p : kMotionParameters) SetFromNumber(f, p, readValue(f, p.key));
    for (const MotionParameter& p : kMotionParameters) Replace(f, p, p.atStart);

    w.move(static_cast<float>(readValue(f, key::kLeft)), w.top());
    f.OX = RoundTo32(w.left());
    w.move(w.left(), static_cast<float>(readValue(f, key::kTop)));
    f.OY = RoundTo32(w.top());

    f.FILE_NAM = INI_Read_CAP(f, key::kFile, 0);
    if (f.FILE_NAM.empty()) f.FILE_NAM = ExeFolderSlash(f) + "Tamo.gif";
    if (!Exist_File(*f.P.sys, f.FILE_NAM)) f.FILE_NAM = Select_Pic_File(f);
    if (f.FILE_NAM.empty()) f.P.sys->endNow();
}

}  // namespace

void Form_Load(Form1& f) {
    f.P.random->Randomize(f.P.sys->GetTickCount());
    f.CAP_H = RoundTo16(Get_Sys_Met(f, "CAP"));
    f.BDR_W = RoundTo16(Get_Sys_Met(f, "BDR"));

    if (f.P.sys->hasArguments()) {
        CommandLineMode(f);
    } else {
        numberInstance(f);
        loadSettings(f);
    }

    // Read from the section the caption names, as "topmost" is: a scripted mascot's is "ズナ".
    f.animate = AnimateSetting(INI_Read_CAP(f, key::kAnimate, 0));
    Make_Rgn(f);

    std::string topmost = INI_Read_CAP(f, key::kTopmost, 0);
    if (topmost.empty()) topmost = "1";
    if (Val(topmost) != 0) f.window().setTopmost(true);

    if (f.P.timer2->enabled()) f.window().minimize();
    f.started = true;
}

void SaveHome(Form1& f) {
    if (!f.settingsMode()) return;
    if (f.OX > -20 * f.TPPX()) INI_Write_CAP(f, key::kLeft, DecimalText(f.OX));
    if (f.OY > -3 * f.CAP_H * f.TPPY()) INI_Write_CAP(f, key::kTop, DecimalText(f.OY));
}

void Form_QueryUnload(Form1& f) {
    f.P.timer1->setEnabled(false);
    f.P.timer2->setEnabled(false);
    SaveHome(f);
    // The outline region belongs to the window and goes with it.
    if (f.P.settingsDialog) f.P.settingsDialog->closeDialog();
}

}  // namespace zuna

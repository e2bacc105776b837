#pragma once
// Form1: the mascot's state, the one record that start-up, the outline, the behaviour and
// the settings dialog all read and write, made of one small record per role, together with the
// platform it lives on.

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "state/file_list.h"
#include "state/motions.h"
#include "state/platform.h"
#include "state/popup.h"
#include "text/datetime.h"

namespace zuna {

// Working variables of the motion tick; they live for the whole process.
struct MotionVars {
    int32_t AUTO_CNT = 0;
    int32_t KOSO_MS = 0;
    int16_t KOSO_DX = 0;
    int16_t KOSO_DY = 0;
    int16_t KOSO_ON = 0;
    int16_t KOSO_STEPS = 0;
    int16_t KORE_PHASE = 0;
    int32_t KORE_X = 0;
    int32_t KORE_Y = 0;
    float KURU_ANGLE = 0;
    int32_t TEN_CNT = 0;
};

// Working variables of the appearance tick.
struct AppearanceVars {
    int32_t LAST_CUR_X = 0;
    int32_t LAST_CUR_Y = 0;
    int32_t STILL_CNT = 0;
    int32_t MOVED_CNT = 0;
    int32_t STILL_MAX = 0;
    int32_t TICKS_PER_MIN = 0;
};

// The settings of one mascot: its section of the settings file in settings mode, the command
// line in command-line mode; the settings dialog edits them. The motions' parameters
// (MOV_KORE_DX, ..., MOV_TEN_S) are the part in MotionSettings, described in state/motions.h.
struct MascotSettings : MotionSettings {
    std::string FILE_NAM;
    int16_t TMR_MOD = 0;
    int16_t TMR_H = 0;
    int16_t TMR_M = 0;
    int16_t TMR_MIN = 0;
    int16_t TMR2_M = 0;
    int16_t AUTO_CHANGER = 0;
    std::string FOLDER;
    int16_t AUTO_MIN = 0;
    int16_t MOVE_MODE = 0;
    // Twips. Kept in 32 bits so that screens wider or taller than 2184 pixels work.
    int32_t OX = 0;
    int32_t OY = 0;
    bool animate = false;  // the setting "animate": an animated picture shows all its frames
};

// The timed appearance's schedule.
struct AppearanceSchedule {
    DateTime TMR_TMR;
    DateTime TMR_TMR_OFF;  // empty() when none
};

// The instance: its number in settings mode, "" for a scripted mascot.
struct InstanceState {
    std::string INST_NO;
};

// The window's frame around the picture, the picture's size and the region set on the window.
struct ShapeState {
    int16_t CAP_H = 0;
    int16_t BDR_W = 0;
    int32_t PIC_XMAX = 0;
    int32_t PIC_YMAX = 0;
    uint32_t RGN_H = 0;  // serial number of the region now set on the window, 0 for none
};

// The mouse: where a drag took hold of the picture, and the cursor as last read.
struct MouseState {
    int16_t DRAG_X = 0;
    int16_t DRAG_Y = 0;
    POINT CUR_POS;
};

// The explanation display: the system's name, read once, and the depth of its own reshaping.
struct CautionState {
    std::string OS_VER;
    int cautionDepth = 0;
};

// The picture dialog: the folder of the last file chosen, with "/".
struct PicDialogState {
    std::string LAST_OPEN_DIR;
};

// The process's course: whether start-up has finished, and whether a picture is being loaded
// (read by the terminate handler, hence a signal-safe type).
struct RunState {
    bool started = false;
    volatile std::sig_atomic_t loadingPicture = 0;
};

// The window's child controls.
struct Controls {
    std::vector<MenuItem> menu_popup;  // the items of kPopupItems, in its order
    FileList File1;
};

// The mascot window: its settings, the working state of each behaviour and the platform it
// lives on. The program's names reach every member (f.OX, f.CAP_H, f.File1); a procedure that
// needs only one part takes that part.
struct Form1 : MascotSettings,
               AppearanceSchedule,
               InstanceState,
               ShapeState,
               MouseState,
               CautionState,
               PicDialogState,
               RunState,
               Controls {
    explicit Form1(const Platform& platform);

    Platform P;
    MotionVars motion;
    AppearanceVars appearance;

    // Handy forms of the platform.
    MascotWindow& window() const { return *P.window; }
    int TPPX() const;
    int TPPY() const;
    // Settings mode: the process was started without arguments.
    bool settingsMode() const;
};

// The index of the first popup item whose caption is exactly cap; 0 when none.
int16_t menu_inx(const Form1& f, const std::string& cap);

// The motion-timer interval rule: 2000 ms when still, 100 ms in any motion mode.
void SetTimer1Interval(Form1& f);

// A message box with the program's title, or the given one.
void MsgBox(Form1& f, const std::string& text, const std::string& title = "Zuna");

}  // namespace zuna

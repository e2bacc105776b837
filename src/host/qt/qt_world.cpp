/*
 * Owns the Qt services and lends them to the logic as a Platform of plain pointers.
 */
#include "host/qt/qt_world.h"

namespace zuna::qt {

QtWorld::QtWorld(std::string argumentText, bool hasArguments, std::string instanceLock)
    : windows(std::move(instanceLock)),
      sys(std::move(argumentText), hasArguments, RunningExecutable()) {
    // Pic sits inside the emulated frame and caption.
    const int frame = windows.GetSystemMetrics(SM_CXFRAME);
    // With a frame of 4 and a caption of 18, the offset is (4, 22).
    window.setPictureOffset(frame, frame + windows.GetSystemMetrics(SM_CYCAPTION));
}

// The pointers are valid only while this object lives.
Platform QtWorld::platform() {
    Platform p;
    p.window = &window;
    p.timer1 = &timer1;
    p.timer2 = &timer2;
    p.menu = &menu;
    p.dialogs = &dialogs;
    p.windows = &windows;
    p.sys = &sys;
    p.random = &random;
    p.editor = &editor;
    return p;
}

}  // namespace zuna::qt

#pragma once
// The real services, one of each, wired together: the twin of fake::FakeWorld, which the
// program and the benchmarks hand to the logic alike.

#include <string>

#include "host/qt/editor/editor_windows_x11.h"
#include "host/qt/mascot_widget.h"
#include "host/qt/qt_dialogs.h"
#include "host/qt/qt_popup_menu.h"
#include "host/qt/qt_system.h"
#include "host/qt/qt_timer.h"
#include "host/qt/x11_window_system.h"
#include "state/random.h"

namespace zuna::qt {

// Made once the application object stands. The timers run nothing until their ticks are set
// (QtTimer::setTick) and tick only once armed. The settings dialog's host lives above the Qt
// side: its owner adds it to the Platform.
struct QtWorld {
    // argumentText and hasArguments as System tells them; instanceLock the file whose lock
    // serialises the instance numbering ("" for none).
    QtWorld(std::string argumentText, bool hasArguments, std::string instanceLock);
    QtWorld(const QtWorld&) = delete;
    QtWorld& operator=(const QtWorld&) = delete;
    Platform platform();

    MascotWidget window;
    X11WindowSystem windows;
    QtSystem sys;
    QtPopupMenu menu{&window};
    QtDialogs dialogs{&window};
    StdRandom random;
    EditorWindowsX11 editor;
    QtTimer timer1{true, 100};
    QtTimer timer2{false, 5000};
};

}  // namespace zuna::qt

#pragma once
// A stop from the terminal held back for a moment.

#include <csignal>

namespace zuna::os {

// While it lives, a stop from the terminal (Ctrl-Z, SIGTSTP) does not stop the process: one
// that comes meanwhile stops it as this ends. For the moments the process holds the X server,
// where a stopped process would freeze every other program's display until it is continued.
// SIGSTOP cannot be held back. A process that ignores SIGTSTP or handles it itself is left as it
// is. Not nested; for the main thread.
class TerminalStopDeferral {
public:
    TerminalStopDeferral();
    ~TerminalStopDeferral();
    TerminalStopDeferral(const TerminalStopDeferral&) = delete;
    TerminalStopDeferral& operator=(const TerminalStopDeferral&) = delete;

private:
    struct sigaction old_ {};
    bool installed_ = false;
};

}  // namespace zuna::os

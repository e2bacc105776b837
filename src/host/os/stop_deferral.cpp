/*
 * Swaps a flag-setting handler in for the default SIGTSTP action and replays a noted stop at the
 * end.
 */
#include "host/os/stop_deferral.h"

namespace zuna::os {
namespace {

volatile std::sig_atomic_t stopAsked = 0;

void noteStop(int) {
    stopAsked = 1;
}

}  // namespace

TerminalStopDeferral::TerminalStopDeferral() {
    if (sigaction(SIGTSTP, nullptr, &old_) != 0 || old_.sa_handler != SIG_DFL) return;
    struct sigaction hold {};
    hold.sa_handler = noteStop;
    hold.sa_flags = SA_RESTART;
    sigemptyset(&hold.sa_mask);
    stopAsked = 0;
    installed_ = sigaction(SIGTSTP, &hold, nullptr) == 0;
}

TerminalStopDeferral::~TerminalStopDeferral() {
    if (!installed_) return;
    // The old action goes back first; with noteStop still installed, raise would only set the flag
    // again.
    sigaction(SIGTSTP, &old_, nullptr);
    if (stopAsked) raise(SIGTSTP);
}

}  // namespace zuna::os

/*
 * Prints start-up steps and figures to stderr if ZUNA_STARTUP_STEPS begins with 1, until
 * endStartupSteps silences them.
 */
#include "host/qt/startup_steps.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace zuna::qt {
namespace {
int state = -1;  // unknown, then 0 silent or 1 printing

bool printing() {
    if (state < 0) {
        const char* v = std::getenv("ZUNA_STARTUP_STEPS");
        state = v && v[0] == '1' ? 1 : 0;
    }
    return state == 1;
}
}  // namespace

void startupFigure(const char* name, double value) {
    if (printing()) std::fprintf(stderr, "zuna figure %s %g\n", name, value);
}

void startupStep(const char* name) {
    if (!printing()) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Clock milliseconds, not time since start: 12 s and 345678900 ns give 12345.679.
    std::fprintf(stderr, "zuna step %s %.3f\n", name, ts.tv_sec * 1e3 + ts.tv_nsec / 1e6);
}

void endStartupSteps() {
    // Not -1, which would make printing() read the environment again.
    state = 0;
}

}  // namespace zuna::qt

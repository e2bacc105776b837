/*
 * Prints named steps with a monotonic time in milliseconds to stderr when an environment variable
 * starts with "1", a choice looked up once and then kept.
 */
#include "platform/qt/startup_steps.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace zuna::qt {
namespace {
int state = -1;  // unknown, then 0 silent or 1 printing
}

void startupStep(const char* name) {
    if (state < 0) {
        const char* v = std::getenv("ZUNA_STARTUP_STEPS");
        state = v && v[0] == '1' ? 1 : 0;
    }
    if (state == 0) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "zuna step %s %.3f\n", name, ts.tv_sec * 1e3 + ts.tv_nsec / 1e6);
}

void endStartupSteps() {
    // Later steps stay silent even if the variable was never read.
    state = 0;
}

}  // namespace zuna::qt

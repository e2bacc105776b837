#pragma once
// Start-up steps for the benchmarks: with ZUNA_STARTUP_STEPS=1 in the environment each step
// prints "zuna step NAME MS" on standard error, MS being CLOCK_MONOTONIC in milliseconds (the
// clock the benchmark's map watcher uses), until the start-up is over. Silent otherwise.

namespace zuna::qt {

void startupStep(const char* name);
// A figure of the start-up, printed as "zuna figure NAME VALUE" under the same condition.
void startupFigure(const char* name, double value);
// Start-up is over: later calls print nothing.
void endStartupSteps();

}  // namespace zuna::qt

#pragma once
// The motion tick and its five motion modes.

namespace zuna {

struct Form1;

// The tick of Timer1: the minimised check, the switching step, one motion step.
void Timer1_Timer(Form1& f);

}  // namespace zuna

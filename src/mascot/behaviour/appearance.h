#pragma once
// Appearance at a set time or when the user is away, and automatic picture switching.

namespace zuna {

struct Form1;

// Sets TMR_TMR, the start of the next set-time appearance, from TMR_H, TMR_M and the clock.
void Get_TMR_TMR(Form1& f);
// The tick of Timer2.
void Timer2_Timer(Form1& f);
// The switching step of the motion tick; true when it ends the tick (no motion step then).
bool AutoSwitchStep(Form1& f);

}  // namespace zuna

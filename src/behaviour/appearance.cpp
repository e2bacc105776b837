/*
 * The picture-change procedures here leave the mascot untouched, and AutoSwitchStep answers false.
 */
#include "behaviour/appearance.h"

#include "core/form1.h"

namespace zuna {

void Get_TMR_TMR(Form1&) {}
void Timer2_Timer(Form1&) {}
bool AutoSwitchStep(Form1&) { return false; }

}  // namespace zuna

/*
 * The timer procedure accepts the mascot and leaves its state as it was.
 */
#include "behaviour/motion.h"

#include "core/form1.h"

namespace zuna {

void Timer1_Timer(Form1&) {}

}  // namespace zuna

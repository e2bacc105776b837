#pragma once
// Gives the mascot window the shape of the figure in the current picture FILE_NAM.

namespace zuna {

struct Form1;

void Make_Rgn(Form1& f);

}  // namespace zuna

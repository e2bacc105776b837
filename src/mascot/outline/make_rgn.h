#pragma once
// Gives the mascot window the shape of the figure in the current picture FILE_NAM.

namespace zuna {

struct Form1;

// Hides the window, sizes it to the picture, loads the picture into Pic, traces the figure and
// sets the outline as the window's region, then shows the window; in settings mode it records
// a traced picture under "file". A picture that cannot be read ends the process after its
// message; an outline that cannot be traced is explained (caution), or ends the process.
//
// Make_Rgn with f.cautionDepth > 0 is the explanation display shaping its own pointer picture
// (caution increments cautionDepth around that call): a failure then ends the process after its
// message, without opening the picture and without handing over to caution again, so that a
// broken pointer picture cannot make the two call each other without end.
void Make_Rgn(Form1& f);

}  // namespace zuna

#pragma once
// Start-up and closing of the mascot.

namespace zuna {

struct Form1;

// The start-up procedure: runs once, when the process creates its mascot window.
void Form_Load(Form1& f);
// The closing procedure: runs whenever the mascot window is about to close.
void Form_QueryUnload(Form1& f);
// The closing procedure's writes: the home ("left", "top") in settings mode, each unless it
// lies far beyond the screen's left or top edge. Also run when the day ends otherwise (a
// refused picture, the X server gone); it only writes files.
void SaveHome(Form1& f);

}  // namespace zuna

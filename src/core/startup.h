#pragma once
// Start-up and closing of the mascot.

namespace zuna {

struct Form1;

// The start-up procedure: runs once, when the process creates its mascot window.
void Form_Load(Form1& f);
// The closing procedure: runs whenever the mascot window is about to close.
void Form_QueryUnload(Form1& f);

}  // namespace zuna

#pragma once
// The usage examples, the link and the version picture of a new settings dialog, wired to
// their logic.

namespace zuna {

struct Form1;
class Form2;

// Gives a dialog that has not loaded yet its link address, its version picture and the
// handlers of the examples, the link and the picture.
void InstallExamples(Form1& f, Form2& d);

}  // namespace zuna

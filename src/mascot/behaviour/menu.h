#pragma once
// The popup menu's commands, the duplicate and the shell-open procedure.

#include <cstdint>
#include <string>

#include "state/platform.h"

namespace zuna {

struct Form1;

// Runs the command of the clicked popup item, found by its caption; an index outside the
// menu does nothing.
void menu_popup_Click(Form1& f, int16_t Index);
// Starts a scripted copy of the mascot beside it.
void Hukusei(Form1& f);
// The argument text of the copy: "PATH /M=m/X=x/Y=y" and the mode's parameters.
std::string HukuseiArguments(Form1& f);
// Opens a file or address with the desktop's associated program; no shell is involved. A
// relative file name is taken in directory, or in the current folder when directory is empty.
// False when there is nothing to open or the desktop refused it.
bool Shell_Open(Form1& f, WinId hwnd, const std::string& file, const std::string& directory);

}  // namespace zuna

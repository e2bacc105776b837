#pragma once
// The popup menu's commands, the duplicate and the shell-open procedure.

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace zuna {

struct Form1;

void menu_popup_Click(Form1& f, int16_t Index);
// Starts a scripted copy of the mascot beside it.
void Hukusei(Form1& f);
// The argument text of the copy: "PATH /M=m/X=x/Y=y" and the mode's parameters.
std::string HukuseiArguments(Form1& f);
// Opens a file or address with the desktop's associated program; no shell is involved.
bool Shell_Open(Form1& f, WinId hwnd, const std::string& file, const std::string& directory);

}  // namespace zuna

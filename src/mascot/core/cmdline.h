#pragma once
// The command-line mode: a scripted mascot takes picture, position and motion from its
// argument text, such as "/pics/a.gif /M=2/X=400/Y=200/P1=30/P2=0".

#include <string>

namespace zuna {

struct Form1;

// The switch keys; the picture path ends where the first of them begins, written in any letter
// case. Their values are read by the exact keys.
inline constexpr const char* kSwitchKeys[] = {"/M=", "/X=", "/Y=", "/P1=", "/P2=", "/P3="};

// The value of a switch (key with its "="), blanks trimmed, up to the next "/"; "" when absent.
std::string Get_Arg_Value(const std::string& text, const std::string& key);
// Where the picture path of an argument text ends: the first switch key in any letter case,
// npos when there is none.
std::size_t PicturePathEnd(const std::string& text);
// Start-up in command-line mode; returns to the shaping step (or ends the process).
void CommandLineMode(Form1& f);

}  // namespace zuna

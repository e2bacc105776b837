#pragma once
// Window search by caption pattern, and system metrics by name.

#include <cstdint>
#include <string>
#include <vector>

#include "state/platform.h"

namespace zuna {

struct Form1;

// True when the whole text fits the pattern, letters compared without regard to case:
// "?" one character, "*" any run, "#" one digit, "[list]" and "[!list]" with ranges "a-z".
bool FitsPattern(const std::string& text, const std::string& pattern);

// A metric in pixels by its name ("CAP", "BDR", "MNH", "SLH", "SLW"; letter case ignored).
// Another name shows a message and gives the primary screen's width.
int32_t Get_Sys_Met(Form1& f, const std::string& name);

// The first top-level window whose caption fits the caption pattern or whose class name fits
// the class pattern (an empty pattern skips its test); 0 when none. Both patterns empty is a
// fault of the caller: a message, then the end of the process.
WinId Find_Wild_Window(Form1& f, const std::string& classPattern,
                       const std::string& captionPattern);
// The same search over a window list read before, so that several searches cost one reading.
WinId Find_Wild_Window(Form1& f, const std::vector<TopLevelWindow>& windows,
                       const std::string& classPattern, const std::string& captionPattern);

// A window's caption (at most 99 characters) and class name (at most 98).
std::string Get_Win_Text(Form1& f, WinId w);
std::string Get_Win_Class(Form1& f, WinId w);

}  // namespace zuna

#pragma once
// The explanation display: the explanation text opens in the editor at a heading, and the
// mascot becomes a shaking pointer beside one of its lines.

#include <cstdint>
#include <string>
#include <vector>

#include "state/platform.h"

namespace zuna {

struct Form1;

// The version record the system's name is judged from. Platform ids 0, 1 and 2 are the
// Win32s, 9x and NT families; any other id is a foreign platform, named by platformName
// when it has one (this system's kernel name and release) and by the id otherwise.
struct OSVERSIONINFO {
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    std::string platformName;
};

// This system's record: the kernel's name and release, under a foreign platform id.
OSVERSIONINFO GetVersionEx(System& sys);
// The system's name by the version table ("95", "95OSR2", "98", "NT4.0", "Win32s", ...).
std::string OS_Ver_Name(const OSVERSIONINFO& v);
// The system's name, read once per process and kept in OS_VER.
std::string Get_OS_Ver(Form1& f);

// The editor's name as its window title shows it on the named system.
std::string EditorName(const std::string& osVer);

// A window's left and top in screen pixels.
POINT Get_Win_Rect(Form1& f, WinId hwnd);

// The first top-level window whose caption is exactly title; 0 when none.
WinId FindWindowA(Form1& f, const std::string& title);

// The editor window that the process pid opened, among the top-level windows captioned
// exactly title: the one that process owns, else one that was not among `before` (the
// windows listed before the start), else, with orAny, the first; 0 when there is none.
WinId FindStartedWindow(Form1& f, const std::string& title, int64_t pid,
                        const std::vector<WinId>& before, bool orAny);

// The number (from 0) of the first line of the file that begins with texlin, or of its last
// line when none does; -1 when the file has no line or cannot be read.
int32_t HeadingLine(const std::string& path, const std::string& texlin);

// Opens the explanation file in the editor scrolled to the heading texlin, and turns the
// mascot into the shaking pointer picture picfil beside visible line Point_lin. Ends the
// process at once when the editor, its text area or the file's lines cannot be had. An
// editor that does not answer the scroll has published nothing that can be trusted: the
// pointer then stands at the corner of the editor's frame, wholly on the screen.
void caution(Form1& f, const std::string& texlin, int16_t Point_lin, const std::string& picfil);

}  // namespace zuna

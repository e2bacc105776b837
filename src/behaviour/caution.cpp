/*
 * Turns the mascot into a pointer beside one line of the explanation text. caution starts the
 * editor on the text file, finds its window by exact title, scrolls to the heading that
 * HeadingLine locates, then reshapes the mascot and places it from the text area's origin and line
 * height. The title depends on the system name, which Get_OS_Ver works out once and keeps in
 * OS_VER. A window, text area or file that cannot be found leads to endNow.
 */
#include "behaviour/caution.h"

#include <sys/utsname.h>

#include <fstream>

#include "core/form1.h"
#include "core/settings.h"
#include "core/text.h"
#include "outline/make_rgn.h"

namespace zuna {

namespace {

constexpr const char* kEditorProgram = "zuna-memo";
// FindWindowA compares whole titles, so these two spellings must match the editor's title to the
// character.
constexpr const char* kEditorNameOld = "ﾒﾓ帳";
constexpr const char* kEditorName = "メモ帳";
constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";
// Lies outside 0 to 2, so OS_Ver_Name takes its default branch and reports the uname text instead
// of a Windows name.
constexpr uint32_t kForeignPlatform = 0xFFFFFFFFu;

// Keeps the count of nested reshapings while the pointer picture is being shaped, so that
// Make_Rgn can tell a failure of the pointer picture itself from a first failure.
class CautionDepth {
public:
    explicit CautionDepth(Form1& f) : f_(f) { ++f_.cautionDepth; }
    ~CautionDepth() { --f_.cautionDepth; }
    // A copy would lower the count a second time for a single raise.
    CautionDepth(const CautionDepth&) = delete;
    CautionDepth& operator=(const CautionDepth&) = delete;

private:
    Form1& f_;
};

}  // namespace

OSVERSIONINFO GetVersionEx() {
    OSVERSIONINFO v;
    v.dwPlatformId = kForeignPlatform;
    utsname u{};
    if (uname(&u) == 0) v.platformName = std::string(u.sysname) + " " + u.release;
    return v;
}

std::string OS_Ver_Name(const OSVERSIONINFO& v) {
    switch (v.dwPlatformId) {
        case 0:
            return "Win32s";
        case 1:
            if (v.dwMinorVersion != 0) return "98";
            // Only the low 16 bits count as the build: 950 gives "95", 1111 gives "95OSR2".
            return (v.dwBuildNumber & 0xFFFFu) <= 1000 ? "95" : "95OSR2";
        case 2:
            return "NT" + std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion);
        default:
            return "dwPlatformId= " +
                   (v.platformName.empty() ? std::to_string(v.dwPlatformId) : v.platformName);
    }
}

std::string Get_OS_Ver(Form1& f) {
    if (f.OS_VER.empty()) f.OS_VER = OS_Ver_Name(GetVersionEx());
    return f.OS_VER;
}

std::string EditorName(const std::string& osVer) {
    if (osVer == "95" || osVer == "95OSR2" || osVer == "NT3.51" || osVer == "NT4.0")
        return kEditorNameOld;
    return kEditorName;
}

POINT Get_Win_Rect(Form1& f, WinId hwnd) {
    return f.P.editor->areaOrigin(hwnd);
}

WinId FindWindowA(Form1& f, const std::string& title) {
    for (WinId w : f.P.windows->EnumWindows())
        if (f.P.windows->GetWindowText(w) == title) return w;
    return 0;
}

// Returns the zero-based number of the first line that starts with texlin. Without a match it
// returns the last line's number, and -1 for a file that is empty or cannot be opened.
int32_t HeadingLine(const std::string& path, const std::string& texlin) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1;
    std::string line;
    int32_t i = -1;
    while (std::getline(in, line)) {
        ++i;
        // An editor's byte order mark is no part of the first line's text.
        if (i == 0 && line.compare(0, 3, kUtf8Bom) == 0) line.erase(0, 3);
        if (line.compare(0, texlin.size(), texlin) == 0) return i;
    }
    return i;
}

void caution(Form1& f, const std::string& texlin, int16_t Point_lin, const std::string& picfil) {
    const std::string textName = ExeName(f) + ".txt";
    const std::string textFile = ExeFolderSlash(f) + textName;
    f.P.sys->startDetached(ExeFolderSlash(f) + kEditorProgram, {textFile});
    f.P.sys->Sleep(100);
    if (f.OS_VER.empty()) f.OS_VER = Get_OS_Ver(f);

    const std::string title = textName + " - " + EditorName(f.OS_VER);
    WinId editor = FindWindowA(f, title);
    // The editor may still be opening after the first wait, so the search is repeated once after a
    // longer one.
    if (editor == 0) {
        f.P.sys->Sleep(500);
        editor = FindWindowA(f, title);
    }
    // The steps below use the handles unchecked, so they count on endNow not returning.
    if (editor == 0) f.P.sys->endNow();

    const WinId area = f.P.editor ? f.P.editor->findTextArea(editor) : 0;
    if (area == 0) f.P.sys->endNow();

    const int32_t i = HeadingLine(textFile, texlin);
    if (i < 0) f.P.sys->endNow();

    f.P.editor->lineScroll(area, i);
    const POINT origin = Get_Win_Rect(f, area);
    // The line height in pixels, taken as the distance between the tops of two neighbouring lines.
    const int32_t h = f.P.editor->lineTop(area, 1) - f.P.editor->lineTop(area, 0);

    // Timer1 stays off until the picture, mode and position have all been replaced, so no tick
    // sees a half-changed mascot.
    f.P.timer1->setEnabled(false);
    f.FILE_NAM = ExeFolderSlash(f) + picfil;
    {
        CautionDepth depth(f);
        Make_Rgn(f);
    }
    f.MOVE_MODE = 3;
    SetTimer1Interval(f);

    // Pixels become twips here. With Point_lin 8, h 16, PIC_YMAX 30, CAP_H 0, origin.y 100 and
    // TPPY 15, OY is (128 - 30 + 100) * 15 = 2970.
    f.OX = RoundTo32((static_cast<double>(origin.x) - 10) * f.TPPX());
    f.OY = RoundTo32((static_cast<double>(Point_lin) * h - f.PIC_YMAX - f.CAP_H + origin.y) *
                     f.TPPY());
    f.P.timer2->setEnabled(false);
    f.AUTO_CHANGER = 0;
    f.P.timer1->setEnabled(true);
}

}  // namespace zuna

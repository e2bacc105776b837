#include "mascot/behaviour/caution.h"

#include <algorithm>
#include <fstream>

#include "edit_names/edit_names.h"
#include "mascot/core/log.h"
#include "mascot/core/settings.h"
#include "mascot/outline/make_rgn.h"
#include "state/form1.h"
#include "state/monitors.h"
#include "text/text.h"

namespace zuna {

namespace {

constexpr const char* kEditorNameOld = "ﾒﾓ帳";
constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";
constexpr uint32_t kForeignPlatform = 0xFFFFFFFFu;

// Keeps the count of nested reshapings while the pointer picture is being shaped, so that
// Make_Rgn can tell a failure of the pointer picture itself from a first failure.
class CautionDepth {
public:
    explicit CautionDepth(Form1& f) : f_(f) { ++f_.cautionDepth; }
    ~CautionDepth() { --f_.cautionDepth; }
    CautionDepth(const CautionDepth&) = delete;
    CautionDepth& operator=(const CautionDepth&) = delete;

private:
    Form1& f_;
};

// Moves a window's edge at `at` (pixels) so that the window of that size, shaken by up to
// `shake` pixels towards the far edge, lies wholly within the monitor's `low`..`high` pixels;
// a window larger than the monitor keeps its near edge at `low`.
double OnScreen(double at, double size, double low, double high, double shake) {
    const double room = high - size - std::max(0.0, shake);
    return std::max(low, std::min(at, room));
}

}  // namespace

OSVERSIONINFO GetVersionEx(System& sys) {
    OSVERSIONINFO v;
    v.dwPlatformId = kForeignPlatform;
    v.platformName = sys.kernelName();
    return v;
}

std::string OS_Ver_Name(const OSVERSIONINFO& v) {
    switch (v.dwPlatformId) {
        case 0:
            return "Win32s";
        case 1:
            if (v.dwMinorVersion != 0) return "98";
            return (v.dwBuildNumber & 0xFFFFu) <= 1000 ? "95" : "95OSR2";
        case 2:
            return "NT" + std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion);
        default:
            return "dwPlatformId= " +
                   (v.platformName.empty() ? std::to_string(v.dwPlatformId) : v.platformName);
    }
}

std::string Get_OS_Ver(Form1& f) {
    if (f.OS_VER.empty()) f.OS_VER = OS_Ver_Name(GetVersionEx(*f.P.sys));
    return f.OS_VER;
}

std::string EditorName(const std::string& osVer) {
    if (osVer == "95" || osVer == "95OSR2" || osVer == "NT3.51" || osVer == "NT4.0")
        return kEditorNameOld;
    return editlink::kName;
}

POINT Get_Win_Rect(Form1& f, WinId hwnd) {
    return f.P.editor->areaOrigin(hwnd);
}

WinId FindWindowA(Form1& f, const std::string& title) {
    for (WinId w : f.P.windows->EnumWindows())
        if (f.P.windows->GetWindowText(w) == title) return w;
    return 0;
}

WinId FindStartedWindow(Form1& f, const std::string& title, int64_t pid,
                        const std::vector<WinId>& before, bool orAny) {
    WinId first = 0;
    WinId fresh = 0;
    for (WinId w : f.P.windows->EnumWindows()) {
        if (f.P.windows->GetWindowText(w) != title) continue;
        if (pid > 0 && f.P.editor && f.P.editor->processId(w) == pid) return w;
        if (first == 0) first = w;
        if (fresh == 0 && std::find(before.begin(), before.end(), w) == before.end()) fresh = w;
    }
    return fresh != 0 ? fresh : orAny ? first : 0;
}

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
    // Another editor may already show this file (an earlier explanation, another mascot's):
    // the one to scroll and point at is the one started here. Only when that one has not
    // shown by the second look does another editor of the file do.
    const std::vector<WinId> before = f.P.windows->EnumWindows();
    int64_t pid = 0;
    const std::string editorProgram = ExeFolderSlash(f) + editlink::kProgram;
    f.P.sys->startDetached(editorProgram, {textFile}, pid);
    f.P.sys->Sleep(100);
    if (f.OS_VER.empty()) f.OS_VER = Get_OS_Ver(f);

    const std::string title = editlink::Title(textName, EditorName(f.OS_VER));
    WinId editor = FindStartedWindow(f, title, pid, before, false);
    if (editor == 0) {
        f.P.sys->Sleep(500);
        editor = FindStartedWindow(f, title, pid, before, true);
    }
    if (editor == 0) {
        qCWarning(lcExplain,
                  "%s showed no window \"%s\" in time: the explanation is given up "
                  "and the mascot ends",
                  editorProgram.c_str(), title.c_str());
        f.P.sys->endNow();
    }

    const WinId area = f.P.editor ? f.P.editor->findTextArea(editor) : 0;
    if (area == 0) {
        qCWarning(lcExplain,
                  "the editor's window \"%s\" has no text area the mascot can reach: "
                  "the explanation is given up and the mascot ends",
                  title.c_str());
        f.P.sys->endNow();
    }

    const int32_t i = HeadingLine(textFile, texlin);
    if (i < 0) {
        qCWarning(lcExplain,
                  "%s cannot be read or is empty: the explanation is given up and the "
                  "mascot ends",
                  textFile.c_str());
        f.P.sys->endNow();
    }

    const bool answered = f.P.editor->lineScroll(area, i);
    // A stopped editor's area may never have been laid out: its place and line metrics are
    // not what the user sees. Its frame is where the window manager put it.
    const POINT origin = answered ? Get_Win_Rect(f, area) : f.P.editor->frameOrigin(editor);
    const double h = answered ? f.P.editor->lineTop(area, 1) - f.P.editor->lineTop(area, 0) : 0;

    f.P.timer1->setEnabled(false);
    f.FILE_NAM = ExeFolderSlash(f) + picfil;
    {
        CautionDepth depth(f);
        Make_Rgn(f);
    }
    f.MOVE_MODE = kBuruBuru;
    SetTimer1Interval(f);

    double left = static_cast<double>(origin.x) - 10;
    double top = Point_lin * h - f.PIC_YMAX - f.CAP_H + origin.y;
    if (!answered) {
        // Kept on the monitor that holds the pointer's centre where it would stand.
        const double width = f.PIC_XMAX + 1.0;
        const double height = f.CAP_H + f.PIC_YMAX + 1.0;
        const double tx = f.TPPX();
        const double ty = f.TPPY();
        const MonitorRect m =
            MonitorOfWindow(f.P.windows->screen(), left * tx, top * ty, width * tx, height * ty);
        left = OnScreen(left, width, m.left / tx, (m.left + m.width) / tx, f.MOV_BURU_DXY);
        top = OnScreen(top, height, m.top / ty, (m.top + m.height) / ty, f.MOV_BURU_DXY);
    }
    f.OX = RoundTo32(left * f.TPPX());
    f.OY = RoundTo32(top * f.TPPY());
    f.P.timer2->setEnabled(false);
    f.AUTO_CHANGER = 0;
    f.P.timer1->setEnabled(true);
}

}  // namespace zuna

/*
 * Finds a window by matching its caption or class against a wildcard pattern, and answers a few
 * questions about windows and system sizes. A search walks a window list in order, hands each
 * entry to the matcher and stops at the first hit; 0 means none. Patterns are compared as UTF-32,
 * so one element stands for one code point whatever its length in UTF-8.
 */
#include "mascot/platform/window_search.h"

#include "state/form1.h"
#include "text/text.h"

namespace zuna {
namespace {

struct SearchState {
    std::string CAP_PATTERN;
    std::string CLASS_PATTERN;
    WinId WIN_FOUND = 0;
};

// One pattern element against one character; *next is moved past the element.
bool fitsElement(const std::u32string& p, std::size_t& i, char32_t c) {
    const char32_t pc = p[i];
    if (pc == U'?') {
        ++i;
        return true;
    }
    if (pc == U'#') {
        ++i;
        return c >= U'0' && c <= U'9';
    }
    if (pc == U'[') {
        const std::size_t close = p.find(U']', i + 1);
        if (close == std::u32string::npos) {  // an unclosed bracket stands for itself
            ++i;
            return c == U'[';
        }
        // A leading "!" turns the set round. An empty set still uses up one character: "[]" fits
        // none, "[!]" fits any.
        std::size_t k = i + 1;
        bool negate = false;
        if (k < close && p[k] == U'!') {
            negate = true;
            ++k;
        }
        bool in = false;
        const char32_t fc = FoldCase(c);
        while (k < close) {
            char32_t lo = FoldCase(p[k]);
            char32_t hi = lo;
            // A range needs its upper end before the bracket closes. In "[a-]" k + 2 equals close,
            // so "a" and "-" are taken as two single characters.
            if (k + 2 < close && p[k + 1] == U'-') {
                hi = FoldCase(p[k + 2]);
                k += 3;
            } else {
                ++k;
            }
            if (fc >= lo && fc <= hi) in = true;
        }
        i = close + 1;
        return in != negate;
    }
    ++i;
    return FoldCase(pc) == FoldCase(c);
}

bool fits(const std::u32string& t, std::size_t ti, const std::u32string& p, std::size_t pi) {
    while (pi < p.size()) {
        if (p[pi] == U'*') {
            while (pi < p.size() && p[pi] == U'*') ++pi;
            if (pi == p.size()) return true;
            // The rest of the pattern is tried at each remaining position. The empty tail needs no
            // try, since the element after the stars must have a character.
            for (std::size_t k = ti; k < t.size(); ++k)
                if (fits(t, k, p, pi)) return true;
            return false;
        }
        if (ti >= t.size()) return false;
        if (!fitsElement(p, pi, t[ti])) return false;
        ++ti;
    }
    // Text left over is a mismatch: "ab1" does not fit "ab10", which keeps numbered captions
    // apart.
    return ti == t.size();
}

// Returns false to end the walk, true to go on. With both patterns given, either one fitting is
// enough.
bool Wild_Enum_Proc(SearchState& s, const TopLevelWindow& window) {
    if (!s.CAP_PATTERN.empty()) {
        const std::string t = LeftChars(window.caption, 99);
        // The plain comparison lets a caption with wildcard signs match itself: as a pattern,
        // "[a]" fits only a single "a".
        if (EqualsIgnoreCase(t, s.CAP_PATTERN) || FitsPattern(t, s.CAP_PATTERN)) {
            s.WIN_FOUND = window.id;
            return false;
        }
    }
    if (s.CLASS_PATTERN.empty()) return true;
    const std::string c = LeftChars(window.className, 98);
    if (FitsPattern(c, s.CLASS_PATTERN)) {
        s.WIN_FOUND = window.id;
        return false;
    }
    return true;
}

}  // namespace

bool FitsPattern(const std::string& text, const std::string& pattern) {
    return fits(ToU32(text), 0, ToU32(pattern), 0);
}

int32_t Get_Sys_Met(Form1& f, const std::string& name) {
    static const struct {
        const char* name;
        SystemMetric index;
    } kTable[] = {{"CAP", SM_CYCAPTION},
                  {"BDR", SM_CXFRAME},
                  {"MNH", SM_CYMENU},
                  {"SLH", SM_CYHSCROLL},
                  {"SLW", SM_CXVSCROLL}};
    // Stays negative when the name is not in the table; the caller then gets a message and the
    // SM_CXSCREEN value.
    int index = -1;
    for (const auto& e : kTable)
        if (EqualsAsciiIgnoreCase(name, e.name)) index = e.index;
    if (index < 0) {
        MsgBox(f, "ﾌﾟﾛｸﾞﾗﾑｴﾗｰ Get_Sys_Met&():" + name);
        index = SM_CXSCREEN;
    }
    return f.P.windows->GetSystemMetrics(index);
}

WinId Find_Wild_Window(Form1& f, const std::string& classPattern,
                       const std::string& captionPattern) {
    if (classPattern.empty() && captionPattern.empty()) {
        MsgBox(f, "ﾌﾟﾛｸﾞﾗﾑｴﾗｰ Find_Wild_Window&()");
        f.P.sys->endNow();
    }
    return Find_Wild_Window(f, f.P.windows->listWindows(), classPattern, captionPattern);
}

// Searches a list the caller has already read, so that several searches can share one reading.
WinId Find_Wild_Window(Form1& f, const std::vector<TopLevelWindow>& windows,
                       const std::string& classPattern, const std::string& captionPattern) {
    if (classPattern.empty() && captionPattern.empty()) {
        MsgBox(f, "ﾌﾟﾛｸﾞﾗﾑｴﾗｰ Find_Wild_Window&()");
        f.P.sys->endNow();
    }
    SearchState s{captionPattern, classPattern, 0};
    for (const TopLevelWindow& w : windows)
        if (!Wild_Enum_Proc(s, w)) break;
    return s.WIN_FOUND;
}

std::string Get_Win_Text(Form1& f, WinId w) {
    return LeftChars(f.P.windows->GetWindowText(w), 99);
}

std::string Get_Win_Class(Form1& f, WinId w) {
    return LeftChars(f.P.windows->GetClassName(w), 98);
}

}  // namespace zuna

/*
 * Builds a sorted list of one folder's files that fit a wildcard pattern. refresh() skips dot
 * files and asks FitsFilePattern() about every other name, which tries the ";"-separated parts in
 * turn through fits(). Matching and sorting both work on case-folded UTF-32 characters, so "?"
 * takes one character, not one byte.
 */
#include "state/file_list.h"

#include <algorithm>

#include "state/platform.h"
#include "text/text.h"

namespace zuna {
namespace {

bool fits(const std::u32string& s, std::size_t si, const std::u32string& p, std::size_t pi) {
    while (pi < p.size()) {
        if (p[pi] == U'*') {
            // The star takes no character first, then one more each time: "*.gif" fits "a.b.gif"
            // at k = 3.
            for (std::size_t k = si; k <= s.size(); ++k)
                if (fits(s, k, p, pi + 1)) return true;
            return false;
        }
        if (si >= s.size()) return false;
        if (p[pi] != U'?' && FoldCase(p[pi]) != FoldCase(s[si])) return false;
        ++si;
        ++pi;
    }
    return si == s.size();
}

}  // namespace

bool FitsFilePattern(const std::string& name, const std::string& patterns) {
    const std::u32string n = ToU32(name);
    std::size_t start = 0;
    // An empty part is skipped, so an empty pattern fits no name.
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        const std::u32string p = ToU32(Trim(patterns.substr(start, end - start)));
        if (!p.empty() && fits(n, 0, p, 0)) return true;
        start = end + 1;
    }
    return false;
}

void FileList::refresh(System& sys) {
    // References handed out by item() end here.
    items_.clear();
    for (const std::string& name : sys.listFiles(path_.empty() ? std::string(".") : path_)) {
        if (name.empty() || name[0] == '.') continue;
        if (FitsFilePattern(name, pattern_)) items_.push_back(name);
    }
    std::sort(items_.begin(), items_.end(), [](const std::string& a, const std::string& b) {
        const std::u32string ua = ToU32(a), ub = ToU32(b);
        return std::lexicographical_compare(
            ua.begin(), ua.end(), ub.begin(), ub.end(),
            [](char32_t x, char32_t y) { return FoldCase(x) < FoldCase(y); });
    });
}

}  // namespace zuna

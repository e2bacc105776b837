// Random settings file text, then one write and reads of a section, key and value taken
// from the input. Besides crashes and sanitizer reports it checks the writer's promises:
// - a refused write leaves the file byte for byte, and only texts that would break the
//   line structure (or could never be read back) are refused;
// - the written key reads back as the same value reads from a file of its own;
// - every line the write did not touch is still there, in order, with its own line end;
//   at most two lines are added (a new section header and its key);
// - writing the same value again leaves the file as it is.

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ini/IniFile.h"
#include "text/text.h"

namespace {

std::string g_dir;

void RemoveDir() {
    for (const char* name : {"/s.ini", "/s.ini.lock", "/ref.ini", "/ref.ini.lock"})
        std::remove((g_dir + name).c_str());
    ::rmdir(g_dir.c_str());
}

// A folder of its own, in memory where the system has one: every input is a few small
// writes and an fsync.
const std::string& Dir() {
    if (g_dir.empty()) {
        std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pattern += "/zuna-fuzz-ini-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        g_dir = pattern;
        std::atexit(RemoveDir);
    }
    return g_dir;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "ini promise broken: %s\n", what);
        std::abort();
    }
}

void Put(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
    std::fclose(f);
}

std::string Get(const std::string& path) {
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return text;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Lines with their line ends ("\n" or "\r\n"; none for a last line without one).
struct Line {
    std::string text;
    std::string end;
};

std::vector<Line> Lines(const std::string& data) {
    std::vector<Line> lines;
    std::size_t from = 0;
    while (from < data.size()) {
        const std::size_t lf = data.find('\n', from);
        if (lf == std::string::npos) {
            lines.push_back({data.substr(from), ""});
            break;
        }
        std::size_t textEnd = lf;
        if (textEnd > from && data[textEnd - 1] == '\r') --textEnd;
        lines.push_back(
            {data.substr(from, textEnd - from), data.substr(textEnd, lf + 1 - textEnd)});
        from = lf + 1;
    }
    return lines;
}

// The documented refusals: CR, LF or a zero byte anywhere, an empty or "]"-holding section,
// an empty or "="-holding key, a key starting with ";" or "[" (names trimmed first).
bool Refusable(const std::string& section, const std::string& key, const std::string& value) {
    const std::string_view bad("\r\n\0", 3);
    for (const std::string* s : {&section, &key, &value})
        if (s->find_first_of(bad) != std::string::npos) return true;
    const std::string_view sec = Trimmed(section);
    const std::string_view k = Trimmed(key);
    if (sec.empty() || sec.find(']') != std::string_view::npos) return true;
    if (k.empty() || k.find('=') != std::string_view::npos) return true;
    return k.front() == ';' || k.front() == '[';
}

// Is this line the written key's line: its trimmed text starts with the key's name (any
// ASCII case), then blanks, then "=" or nothing?
// A byte order mark counts only before the first line.
bool IsKeyLine(std::string_view text, bool first, std::string_view key) {
    if (first && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string_view t = Trimmed(text);
    if (t.size() < key.size() || !zuna::EqualsAsciiIgnoreCase(t.substr(0, key.size()), key))
        return false;
    t = Trimmed(t.substr(key.size()));
    return t.empty() || t.front() == '=';
}

// A name for the write: either fresh from the input or one of the text's own lines, so that
// writes into existing sections and keys come up often.
std::string PickName(FuzzedDataProvider& in, const std::vector<Line>& lines, bool section) {
    if (!lines.empty() && in.ConsumeBool()) {
        std::string_view t =
            Trimmed(lines[in.ConsumeIntegralInRange<std::size_t>(0, lines.size() - 1)].text);
        if (section && !t.empty() && t.front() == '[') {
            t.remove_prefix(1);
            t = t.substr(0, t.find(']'));
        } else if (!section) {
            t = t.substr(0, t.find('='));
        }
        return std::string(t);
    }
    return in.ConsumeRandomLengthString(64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string original = in.ConsumeRandomLengthString(size);
    const std::vector<Line> before = Lines(original);
    const std::string section = PickName(in, before, true);
    const std::string key = PickName(in, before, false);
    const std::string value = in.ConsumeRandomLengthString(512);

    const std::string path = Dir() + "/s.ini";
    Put(path, original);
    // The value as a read hands it back: from a file that holds nothing else.
    const std::string ref = Dir() + "/ref.ini";
    Put(ref, "[s]\nk=" + value + "\n");
    const std::string expected = zuna::IniFile::read(ref, "s", "k");
    const std::string_view plain = Trimmed(value);
    if (plain.size() == value.size() && value.size() <= 4096 &&
        value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos &&
        (value.empty() || (value.front() != '"' && value.front() != '\'')))
        Check(expected == value, "a plain value reads back byte for byte");

    const bool wrote = zuna::IniFile::write(path, section, key, value);
    const std::string after = Get(path);
    Check(wrote != Refusable(section, key, value), "only the documented texts are refused");
    if (!wrote) {
        Check(after == original, "a refused write leaves the file whole");
        return 0;
    }
    Check(zuna::IniFile::read(path, section, key) == expected, "the written key reads back");

    // The old lines in order, but for at most one: the written key's own line.
    const std::vector<Line> now = Lines(after);
    const std::string_view k = Trimmed(key);
    Check(now.size() >= before.size() && now.size() <= before.size() + 2,
          "at most two lines added");
    // pre[i]: where in the new lines old lines 0..i-1 end, matched as early as possible;
    // suf[i]: where old lines i.. begin, matched as late as possible. A last old line without
    // its line end may have got one.
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(before.size());
    const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(now.size());
    auto same = [&](std::ptrdiff_t o, std::ptrdiff_t p) {
        const Line& a = before[static_cast<std::size_t>(o)];
        const Line& b = now[static_cast<std::size_t>(p)];
        if (!a.end.empty()) return a.text == b.text && a.end == b.end;
        if (o + 1 != n) return false;
        // Byte for byte, followed by the line end it may have got.
        const std::string whole = b.text + b.end;
        const std::string added = whole.substr(std::min(whole.size(), a.text.size()));
        return whole.compare(0, a.text.size(), a.text) == 0 &&
               (added.empty() || added == "\n" || added == "\r\n");
    };
    std::vector<std::ptrdiff_t> pre(static_cast<std::size_t>(n + 1), m + 1);
    std::vector<std::ptrdiff_t> suf(static_cast<std::size_t>(n + 1), -1);
    pre[0] = 0;
    for (std::ptrdiff_t i = 0; i < n && pre[i] <= m; ++i) {
        std::ptrdiff_t p = pre[i];
        while (p < m && !same(i, p)) ++p;
        if (p < m) pre[i + 1] = p + 1;
    }
    suf[n] = m;
    for (std::ptrdiff_t i = n - 1; i >= 0 && suf[i + 1] >= 0; --i) {
        std::ptrdiff_t p = suf[i + 1] - 1;
        while (p >= 0 && !same(i, p)) --p;
        suf[i] = p;
    }
    bool kept = pre[n] <= m;
    for (std::ptrdiff_t r = 0; r < n && !kept; ++r)
        kept = pre[r] <= m && suf[r + 1] >= 0 && pre[r] <= suf[r + 1] &&
               IsKeyLine(before[static_cast<std::size_t>(r)].text, r == 0, k);
    Check(kept, "every untouched line survives in order");

    Check(zuna::IniFile::write(path, section, key, value), "the same write again succeeds");
    Check(Get(path) == after, "the same value again leaves the file as it is");
    return 0;
}

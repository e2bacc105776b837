/*
 * Converts between numbers and their texts, and between UTF-8 and code points. DecimalText and
 * SingleText share one search for the fewest digits that read back equal, and the signed-space
 * forms only restyle its result. CharCount, LeftChars and EqualsIgnoreCase decode through ToU32
 * first, so they work on whole characters, and a broken byte counts as one U+FFFD. No function
 * keeps state between calls.
 */
#include "text/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zuna {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

template <typename T>
T roundSaturated(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);  // the default rounding mode: half to even
    // The limits are tested before the cast, because converting a double outside the integer's
    // range is undefined. As int16_t, 40000 gives 32767, and the infinities land on the limits
    // too.
    if (r <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

// Shortest "%.{p}g" text of v that reads back as v at the given precision.
std::string shortest(double v, int maxDigits) {
    char buf[64];
    for (int p = 1; p <= maxDigits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*g", p, v);
        // 17 digits are enough for a double to read back exactly. A float may need more than 7, in
        // which case the loop runs out and the 7-digit text stands.
        if (maxDigits >= 17
                ? std::strtod(buf, nullptr) == v
                : static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(v))
            break;
    }
    std::string s = buf;
    // Write exponents out in full for ordinary magnitudes, as the program's texts do.
    if (s.find('e') != std::string::npos && std::fabs(v) < 1e15 && std::fabs(v) >= 1e-5) {
        // "%g" switches to an exponent when the integer part has more digits than p: 100 already
        // matches at p = 1 as "1e+02". Printed in full and stripped of its trailing zeros and
        // point, it becomes "100".
        std::snprintf(buf, sizeof buf, "%.*f", maxDigits, v);
        s = buf;
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
    }
    // Negative zero prints with its sign, which is dropped here.
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

double Val(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "-" or "."
    // alone gives 0.
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead with j and moves end only once a digit follows, so "2e" and "2e+" read as 2.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            end = j;
        }
    }
    std::string_view num = text.substr(start, end - start);
    bool negative = false;
    // from_chars does not accept a leading "+", so the sign is taken off here and put back on
    // return.
    if (!num.empty() && (num[0] == '+' || num[0] == '-')) {
        negative = num[0] == '-';
        num.remove_prefix(1);
    }
    double v = 0.0;
    const auto res = std::from_chars(num.data(), num.data() + num.size(), v);
    // from_chars leaves v unchanged in this case, so the exponent's sign decides: "1e-400" gives 0
    // and "1e400" infinity.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives zero.
        const bool tiny = num.find_first_of("eE") != std::string_view::npos &&
                          num.find('-', num.find_first_of("eE")) != std::string_view::npos;
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -v : v;
}

int16_t RoundTo16(double v) {
    return roundSaturated<int16_t>(v);
}
int32_t RoundTo32(double v) {
    return roundSaturated<int32_t>(v);
}

std::string DecimalText(double v) {
    return shortest(v, 17);
}

std::string SingleText(float v) {
    return shortest(static_cast<double>(v), 7);
}

namespace {
std::string signedSpace(std::string s, bool negative) {
    if (negative) {
        // Erases the zero after the sign, "-0.5" to "-.5". A plain "0" has no point after it and
        // stays.
        if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
        return s;
    }
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    return " " + s;
}
}  // namespace

std::string SignedSpaceText(double v) {
    return signedSpace(DecimalText(v), v < 0);
}

std::string SignedSpaceSingle(float v) {
    return signedSpace(SingleText(v), v < 0);
}

std::string Format0_0(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    // Small negatives such as -0.04 round to "-0.0".
    if (s == "-0.0") s = "0.0";
    return s;
}

std::string Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::u32string ToU32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
        // character, such as a stray continuation byte.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // The length is checked before the continuation bytes are read, so a sequence cut off by
        // the end of the text is not read past it.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms, surrogates and values above U+10FFFF. C0 80, for instance, would
        // otherwise decode to U+0000.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                   (len == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips one byte, not the claimed length, so that a valid character right after a
            // broken sequence survives: E3 81 followed by "A" gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Four bits go in the lead byte and six in each of the two that follow: U+3042 becomes
            // E3 81 82.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::size_t CharCount(std::string_view utf8) {
    return ToU32(utf8).size();
}

std::string LeftChars(std::string_view utf8, std::size_t n) {
    std::u32string u = ToU32(utf8);
    // Only ever shortens, since resize would pad a shorter text with null characters.
    if (u.size() > n) u.resize(n);
    return ToUtf8(u);
}

char32_t FoldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic
    // These capitals lie 80 below their small letters, unlike the main Cyrillic block above.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;  // full-width Latin
    return c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    const std::u32string ua = ToU32(a), ub = ToU32(b);
    // Folding maps one code point to one, so texts of different length cannot match.
    if (ua.size() != ub.size()) return false;
    for (std::size_t i = 0; i < ua.size(); ++i)
        if (FoldCase(ua[i]) != FoldCase(ub[i])) return false;
    return true;
}

// Works on bytes without decoding: bytes of non-ASCII characters fall outside A to Z and must
// match exactly.
bool EqualsAsciiIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace zuna

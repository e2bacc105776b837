#pragma once
// Number and text conversions shared by every subsystem. Texts are UTF-8 std::string;
// "characters" are Unicode code points.

#include <cstdint>
#include <string>
#include <string_view>

namespace zuna {

// The number a text begins with, after leading blanks: optional sign, digits, a "." point
// and an exponent, up to the first character that cannot continue it; 0 when there is none.
double Val(std::string_view text);

// Round to the nearest integer, an exact half to the even neighbour, saturated into range
// (NaN gives 0). Used wherever a real value is stored into an integer member.
int16_t RoundTo16(double v);
int32_t RoundTo32(double v);

// Shortest decimal text of a number: "-" for negatives, no blank ("12", "-1", "0.5").
std::string DecimalText(double v);
// Shortest text of a single-precision value, at most 7 significant digits ("320.4667").
std::string SingleText(float v);
// Decimal text with a leading blank for values that are not negative and no zero before
// the point of a value below 1 (" 2", "-3", " .5").
std::string SignedSpaceText(double v);
// The same for a single-precision value, written to at most 7 significant digits (" .5").
std::string SignedSpaceSingle(float v);
// The format "0.0": at least one digit before the point, exactly one after it.
std::string Format0_0(double v);

// Leading and trailing blanks (spaces and tabs) removed.
std::string Trim(std::string_view text);

// UTF-8 helpers. Invalid bytes decode as U+FFFD.
std::u32string ToU32(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);
std::size_t CharCount(std::string_view utf8);
// The first n characters of a text.
std::string LeftChars(std::string_view utf8, std::size_t n);
// Lower case for comparisons that ignore letter case (ASCII, Latin-1, Greek, Cyrillic and
// full-width Latin letters).
char32_t FoldCase(char32_t c);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// ASCII-only case folding, as for settings names and file extensions.
bool EqualsAsciiIgnoreCase(std::string_view a, std::string_view b);

}  // namespace zuna

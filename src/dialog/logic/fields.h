#pragma once
// The judged fields of the settings dialog: which code names them in ACTIVE_FIELD, the scroll
// bar's range and scale while they are active, the range labels and the accepted values.

#include <cstdint>
#include <string>

#include "dialog/logic/form2_view.h"
#include "state/motions.h"

namespace zuna {

// The motion field Text3(k), the k-th parameter's of kMotionParameters.
constexpr TextBox MotionBox(int k) {
    return BoxAt(IndexOf(TextBox::Text3_0) + k);
}
static_assert(kTextBoxCount == IndexOf(TextBox::Text3_0) + kMotionParameterCount,
              "one motion field for each motion parameter");

struct FieldRange {
    int16_t code = 0;  // the value of ACTIVE_FIELD; 0 for the folder, which is never active
    int min = 0;
    int max = 0;
    int scale = 1;  // scroll position = the field's number x scale
};

// The screen's size in pixels, for the width and height ranges.
struct ScreenPixels {
    int W = 0;
    int H = 0;
};

FieldRange RangeOf(TextBox b, ScreenPixels s);
// The box a code names; code 0 names none (false).
bool BoxOfCode(int16_t code, TextBox& b);
bool HasActiveFlag(TextBox b);
bool IsMotionField(TextBox b);
// The parameter a motion field edits.
const MotionParameter& ParameterOf(TextBox motionField);

// Label6(0) and Label6(1) while the field is active.
std::string LowerEndText(TextBox b, ScreenPixels s);
std::string UpperEndText(TextBox b, ScreenPixels s);

// The field's own range check of a numeric text (all boxes but the folder), without the rule
// that width and height may not both be 0.
bool AcceptedValue(TextBox b, const std::string& text, ScreenPixels s);

// A double as a single float, saturating to infinity where it does not fit.
float ToSingle(double v);

// The decimal text of n with full-width digits (U+FF10 to U+FF19).
std::string FullWidthDigits(int n);

}  // namespace zuna

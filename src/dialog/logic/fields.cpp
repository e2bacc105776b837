/*
 * Holds the rules for the dialog's text boxes, keyed by box and free of dialog state. RangeOf
 * supplies the code, limits and scale on which the end labels and most of AcceptedValue rest;
 * limits are in scroll positions, that is, the field's number times its scale. CodeOf and
 * BoxOfCode are inverses and must change together. Motion fields take their limits from
 * kMotionParameters, the other boxes from the switch in RangeOf.
 */
#include "dialog/logic/fields.h"

#include <cmath>
#include <limits>

#include "dialog/logic/form2_texts.h"
#include "text/text.h"

namespace zuna {

namespace {

// A field's code in ACTIVE_FIELD: the boxes in order from 1, the folder box left out.
int16_t CodeOf(TextBox b) {
    // Leaving out the folder closes the gap: with Text2_0 at index 4, index 3 gets code 4 and
    // index 5 gets code 5.
    const int i = IndexOf(b);
    if (b == TextBox::Text2_0) return 0;
    return static_cast<int16_t>(i < IndexOf(TextBox::Text2_0) ? i + 1 : i);
}

}  // namespace

const MotionParameter& ParameterOf(TextBox motionField) {
    return kMotionParameters[IndexOf(motionField) - IndexOf(TextBox::Text3_0)];
}

FieldRange RangeOf(TextBox b, ScreenPixels s) {
    if (IsMotionField(b)) {
        const DialogField& d = ParameterOf(b).field;
        // The upper limit may be a marker for the screen's width or height. A caller passing an
        // empty ScreenPixels gets 0 as that limit, but the code, minimum and scale still hold.
        const int max = d.upper == DialogField::kScreenWidth    ? s.W
                        : d.upper == DialogField::kScreenHeight ? s.H
                                                                : d.max;
        return {CodeOf(b), d.min, max, d.scale};
    }
    switch (b) {
        case TextBox::Text1_0:
            return {CodeOf(b), -1, 23, 1};
        case TextBox::Text1_1:
            return {CodeOf(b), 0, 59, 1};
        case TextBox::Text1_2:
            // In tenths: positions 1 to 590 stand for 0.1 to 59.0.
            return {CodeOf(b), 1, 590, 10};
        case TextBox::Text1_3:
            return {CodeOf(b), 1, 360, 1};
        case TextBox::Text2_0:
            return {CodeOf(b), 0, 0, 1};
        case TextBox::Text2_1:
            return {CodeOf(b), 1, 60, 1};
        default:
            break;
    }
    return {};
}

bool BoxOfCode(int16_t code, TextBox& b) {
    // The folder has no code, so the highest one is kTextBoxCount - 1. On false, b is left as it
    // was.
    if (code < 1 || code >= kTextBoxCount) return false;
    b = code <= IndexOf(TextBox::Text2_0) ? BoxAt(code - 1) : BoxAt(code);
    return true;
}

bool HasActiveFlag(TextBox b) {
    return b != TextBox::Text2_0;
}

bool IsMotionField(TextBox b) {
    return IndexOf(b) >= IndexOf(TextBox::Text3_0);
}

std::string LowerEndText(TextBox b, ScreenPixels s) {
    const FieldRange r = RangeOf(b, s);
    if (b == TextBox::Text1_0) return form2_text::kEveryHour;
    // A motion field in tenths shows its lower end with its one decimal.
    if (IsMotionField(b) && r.scale == 10) return Format0_0(static_cast<float>(r.min) / 10.0f);
    if (r.scale == 10) return SingleText(static_cast<float>(r.min) / 10.0f);
    return DecimalText(r.min);
}

std::string UpperEndText(TextBox b, ScreenPixels s) {
    const FieldRange r = RangeOf(b, s);
    if (r.scale == 10) return SingleText(static_cast<float>(r.max) / 10.0f);
    return DecimalText(r.max);
}

// Converting a double beyond float's range is undefined in C++, so such values are turned into
// infinities first. NaN stays NaN and fails the range comparisons.
float ToSingle(double v) {
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

bool AcceptedValue(TextBox b, const std::string& text, ScreenPixels s) {
    const FieldRange r = RangeOf(b, s);
    const float x = ToSingle(Val(text));
    switch (b) {
        case TextBox::Text1_0:
            return text == form2_text::kEveryHour || (x >= -1 && x <= 23);
        case TextBox::Text1_1:
        case TextBox::Text1_3:
            return x >= r.min && x <= r.max;
        case TextBox::Text1_2:
            return x >= r.min / 10.0 && x <= r.max / 10.0;
        case TextBox::Text2_0:
            return false;
        // Fractions below the scroll bar's minimum of 1 pass: 0.5 is accepted.
        case TextBox::Text2_1: {
            const double v = Val(text);
            return v > 0 && v <= 60;
        }
        default: {
            // Compared as a scroll position: "2.5" at scale 10 is judged as 25.
            const float f = x * static_cast<float>(r.scale);
            return f >= r.min && f <= r.max;
        }
    }
}

std::string FullWidthDigits(int n) {
    std::u32string wide;
    for (char c : std::to_string(n))
        wide += c >= '0' && c <= '9' ? static_cast<char32_t>(U'０' + (c - '0')) : char32_t(c);
    return ToUtf8(wide);
}

}  // namespace zuna

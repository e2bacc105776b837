#include "state/motions.h"

#include "text/text.h"

namespace zuna {

void SetFromNumber(MotionSettings& s, const MotionParameter& p, double v) {
    if (p.member.whole)
        s.*p.member.whole = RoundTo16(v);
    else
        s.*p.member.single = static_cast<float>(v);
}

void Replace(MotionSettings& s, const MotionParameter& p, const Replacement& r) {
    // Every 16-bit value is exact in single precision, so one comparison serves both kinds.
    const float v = p.member.whole ? s.*p.member.whole : s.*p.member.single;
    bool replaced = false;
    switch (r.when) {
        case Replacement::kKept:
            break;
        case Replacement::kWhenZero:
            replaced = v == 0;
            break;
        case Replacement::kWhenBelow:
            replaced = !(v >= r.limit);  // a value that is no number is replaced too
            break;
        case Replacement::kWhenBothZero:
            replaced = v == 0 && s.*r.other == 0;
            break;
    }
    if (!replaced) return;
    if (p.member.whole)
        s.*p.member.whole = static_cast<int16_t>(r.by);
    else
        s.*p.member.single = r.by;
}

}  // namespace zuna

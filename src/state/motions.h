#pragma once
// The motions: the modes of MOVE_MODE and the one table of their parameters. Start-up, the
// command line, the duplicate's command line and the settings dialog read every parameter from
// its row here: its member, settings key, command-line switch, the values that replace one read
// out of range, and its field in the settings dialog. The motion items of the popup menu, with
// their captions, are in state/popup.h.

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace zuna {

// The motion modes, the values of MOVE_MODE.
enum MoveMode : int16_t {
    kStill = 0,     // no motion
    kKosoKoso = 1,  // "こそこそ": sneaks about and flees the cursor
    kKoreKore = 2,  // "これこれ": walks a rectangle round its home
    kBuruBuru = 3,  // "ぶるぶる": shakes
    kKuruKuru = 4,  // "くるくる": circles
    kTenMetsu = 5,  // "てんめつ": blinks
    kLastMoveMode = kTenMetsu,
};

// The motions' parameters, in pixels but for the blink period in seconds; the mascot's
// settings hold them (MascotSettings derives from this record).
struct MotionSettings {
    int16_t MOV_KORE_DX = 0;
    int16_t MOV_KORE_DY = 0;
    int16_t MOV_KORE_SP = 0;
    int16_t MOV_BURU_DXY = 0;
    int16_t MOV_KURU_R = 0;
    float MOV_TEN_S = 0;
};

// A parameter's member: a 16-bit number or a single float, the other pointer null.
struct MotionMember {
    int16_t MotionSettings::*whole = nullptr;
    float MotionSettings::*single = nullptr;
};

// What a value read from the settings file or the command line is replaced by. A missing key
// or switch reads as 0, so `by` is also what a parameter that is not given becomes.
struct Replacement {
    enum Kind : uint8_t {
        kKept,         // the value stays as it was read
        kWhenZero,     // 0 is replaced
        kWhenBelow,    // a value below `limit` (in single precision) is replaced
        kWhenBothZero  // the value is replaced when it and the member `other` are both 0
    };
    Kind when = kKept;
    float limit = 0;
    float by = 0;
    int16_t MotionSettings::*other = nullptr;
};

// The parameter's field in the settings dialog, Text3(k) for the k-th row of the table: the
// scroll bar's range while the field is active, and the scale between the field's number and
// the scroll position (10: the field shows seconds with one decimal).
struct DialogField {
    enum Upper : uint8_t { kFixed, kScreenWidth, kScreenHeight };
    int min = 0;
    int max = 0;  // for kFixed; else the screen's width or height in pixels
    Upper upper = kFixed;
    int scale = 1;
};

struct MotionParameter {
    MoveMode mode;              // the motion it belongs to
    MotionMember member;        // where the mascot keeps it
    const char* key;            // its key in the instance's section of the settings file
    const char* argSwitch;      // its switch on the command line (and in the duplicate's)
    Replacement atStart;        // for a value start-up reads from the settings file
    Replacement onCommandLine;  // for a value the command line gives
    DialogField field;
};

constexpr MotionMember Whole(int16_t MotionSettings::*m) {
    return {m, nullptr};
}
constexpr MotionMember Single(float MotionSettings::*m) {
    return {nullptr, m};
}
constexpr Replacement Kept() {
    return {};
}
constexpr Replacement WhenZero(float by) {
    return {Replacement::kWhenZero, 0, by, nullptr};
}
constexpr Replacement WhenBelow(float limit, float by) {
    return {Replacement::kWhenBelow, limit, by, nullptr};
}
constexpr Replacement WhenBothZero(int16_t MotionSettings::*other, float by) {
    return {Replacement::kWhenBothZero, 0, by, other};
}
constexpr DialogField Field(int min, int max, int scale = 1) {
    return {min, max, DialogField::kFixed, scale};
}
constexpr DialogField FieldUpTo(DialogField::Upper upper, int min) {
    return {min, 0, upper, 1};
}

// The parameters, each motion's in the order of its switches; the order of the rows is the
// order of the dialog's motion fields Text3(0), Text3(1), ... and of every reading and writing.
// Each row: mode, member, settings key, command-line switch; the replacement at start-up; the
// replacement on the command line; the dialog field.
// clang-format off
inline constexpr MotionParameter kMotionParameters[] = {
    // "これこれ": the rectangle's width, height and step.
    {kKoreKore, Whole(&MotionSettings::MOV_KORE_DX), "koredx", "/P1=",
     WhenBothZero(&MotionSettings::MOV_KORE_DY, 30),
     WhenBothZero(&MotionSettings::MOV_KORE_DY, 30),
     FieldUpTo(DialogField::kScreenWidth, 0)},
    {kKoreKore, Whole(&MotionSettings::MOV_KORE_DY), "koredy", "/P2=",
     Kept(),
     Kept(),
     FieldUpTo(DialogField::kScreenHeight, 0)},
    {kKoreKore, Whole(&MotionSettings::MOV_KORE_SP), "koresp", "/P3=",
     WhenBelow(1, 5),
     WhenBelow(1, 5),
     Field(1, 30)},
    // "ぶるぶる": the shake's amplitude.
    {kBuruBuru, Whole(&MotionSettings::MOV_BURU_DXY), "burudxy", "/P1=",
     WhenZero(5),
     WhenBelow(1, 5),
     Field(2, 50)},
    // "くるくる": the circle's radius.
    {kKuruKuru, Whole(&MotionSettings::MOV_KURU_R), "kurur", "/P1=",
     WhenZero(10),
     WhenBelow(2, 30),
     Field(2, 100)},
    // "てんめつ": the blink's period, seconds in single precision, tenths in the dialog.
    {kTenMetsu, Single(&MotionSettings::MOV_TEN_S), "tens", "/P1=",
     WhenBelow(0.2f, 0.5f),
     WhenBelow(0.2f, 1),
     Field(2, 100, 10)},
};
// clang-format on
inline constexpr int kMotionParameterCount = static_cast<int>(std::size(kMotionParameters));

// Sets the parameter from a number read from a text: rounded to 16 bits, or taken in single
// precision.
void SetFromNumber(MotionSettings& s, const MotionParameter& p, double v);
// Applies a replacement rule of the parameter to the value it holds.
void Replace(MotionSettings& s, const MotionParameter& p, const Replacement& r);

// Whether the k-th parameter is the first of its motion's.
constexpr bool FirstOfItsMotion(int k) {
    return k == 0 || kMotionParameters[k].mode != kMotionParameters[k - 1].mode;
}
// How many motions have parameters, and so a section of their own in the settings dialog.
constexpr int MotionsWithParameters() {
    int n = 0;
    for (int k = 0; k < kMotionParameterCount; ++k) n += FirstOfItsMotion(k);
    return n;
}

namespace motion_check {
// A motion's parameters stand together, and in the order of the modes.
constexpr bool RowsInModeOrder() {
    for (int k = 1; k < kMotionParameterCount; ++k)
        if (kMotionParameters[k].mode < kMotionParameters[k - 1].mode) return false;
    for (const MotionParameter& p : kMotionParameters)
        if (p.mode <= kStill || p.mode > kLastMoveMode) return false;
    return true;
}
constexpr bool OneMemberEach() {
    for (const MotionParameter& p : kMotionParameters)
        if ((p.member.whole == nullptr) == (p.member.single == nullptr)) return false;
    return true;
}
}  // namespace motion_check
static_assert(motion_check::RowsInModeOrder(), "the parameters in the order of their motions");
static_assert(motion_check::OneMemberEach(), "each parameter names one member");

}  // namespace zuna

/*
 * Runs the settings dialog behind the Form2View interface. Form_Load fills the boxes from the
 * mascot, and from then on each change makes its box active, judges the text and moves the shared
 * scroll bar, whose own movement writes text back through Scroll_To_Text. ACTIVE_FIELD names the
 * box the bar drives, and RANGE_SETTING and filling_ hold back the handlers while the code itself
 * alters the bar or the boxes. Accepted motion values reach the running mascot at once; OK judges
 * every box again and commits, and Cancel restores the motion settings from SAVE.
 */
#include "dialog/logic/form2_logic.h"

#include <cmath>

#include "dialog/logic/form2_texts.h"
#include "mascot/behaviour/appearance.h"
#include "mascot/core/settings.h"
#include "mascot/core/settings_keys.h"
#include "mascot/platform/paths.h"
#include "state/form1.h"
#include "state/monitors.h"
#include "text/path_text.h"
#include "text/text.h"

namespace zuna {
namespace {

constexpr uint32_t kGrey = RGB(192, 192, 192);
constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kDarkYellow = RGB(192, 192, 0);
constexpr uint32_t kYellow = RGB(255, 255, 0);

TextBox Text1(int k) {
    return BoxAt(IndexOf(TextBox::Text1_0) + k);
}

// The section captions Label4(0) to Label4(2), then one for each motion with parameters.
constexpr int kFirstMotionSection = 3;
// Form_Load turns section numbers straight into Caption values, so a count that differs would
// address the wrong label.
static_assert(static_cast<int>(Caption::Label4_6) + 1 ==
                  kFirstMotionSection + MotionsWithParameters(),
              "one section caption for each motion with parameters");

// A motion field's text: its number, or seconds with one decimal.
std::string MotionText(const MotionSettings& s, const MotionParameter& p) {
    return p.member.whole ? DecimalText(s.*p.member.whole) : Format0_0(s.*p.member.single);
}

// A position read from the file is kept unless part of the dialog would lie off the screen;
// such a dialog is moved in just enough to show whole, so that its caption stays in reach.
float OnScreen(float pos, float size, float low, float high) {
    // The low edge is applied last, so a dialog larger than the monitor keeps its top left corner
    // visible. With low 0, high 15360 and size 6000, a position of 12000 becomes 9360.
    if (pos + size > high) pos = high - size;
    if (pos < low) pos = low;
    return pos;
}

}  // namespace

// The chooser starts in initial only if that folder exists. A cancelled choice comes back as "", a
// real one with a trailing slash.
std::string Browse_Folder(Form1& f, WinId owner, const std::string& title,
                          const std::string& initial) {
    std::string folder;
    if (!initial.empty() && Exist_Folder(*f.P.sys, initial)) {
        folder = initial;
        // The chooser gets the folder without its closing slash, but "/" itself must stay whole.
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    }
    const std::string r = f.P.dialogs->getExistingDirectory(owner, title, folder);
    return r.empty() ? r : WithTrailingSlash(r);
}

Form2Logic::Form2Logic(Form1& f, Form2View& view) : f_(f), view_(view) {
    valid_.fill(true);
}

// Twips divided by twips per pixel: 15360 / 15 gives 1024.
ScreenPixels Form2Logic::screenPixels() const {
    const ScreenInfo s = f_.P.windows->screen();
    return {RoundTo16(s.widthTwips / s.TPPX), RoundTo16(s.heightTwips / s.TPPY)};
}

// Yellow shades mark a rejected text, and the darker shade of each pair a box the scroll bar is
// not driving. The folder box is never active, so it has just the two bright colours.
uint32_t Form2Logic::backColor(TextBox b) const {
    if (!HasActiveFlag(b)) return valid(b) ? kWhite : kYellow;
    if (valid(b)) return active(b) ? kWhite : kGrey;
    return active(b) ? kYellow : kDarkYellow;
}

// The flag and the colour change together here and in setActive; setting valid_ or active_
// directly would leave a stale colour on screen.
void Form2Logic::setValid(TextBox b, bool on) {
    valid_[IndexOf(b)] = on;
    view_.setBackColor(b, backColor(b));
}

void Form2Logic::setActive(TextBox b, bool on) {
    active_[IndexOf(b)] = on;
    view_.setBackColor(b, backColor(b));
}

void Form2Logic::Form_Load() {
    const ScreenInfo scr = f_.P.windows->screen();
    float left = ToSingle(Val(INI_Read_CAP(f_, key::kDialogLeft, 0)));
    float top = ToSingle(Val(INI_Read_CAP(f_, key::kDialogTop, 0)));
    // Text that reads as an infinity or NaN would defeat the comparisons in OnScreen.
    if (!std::isfinite(left)) left = 0;
    if (!std::isfinite(top)) top = 0;
    // A dialog left whole on any monitor reopens there; one that is not comes onto the
    // monitor that holds the mascot's centre.
    if (!WhollyOnOneMonitor(scr, left, top, kForm2Width, kForm2Height)) {
        MascotWindow& w = f_.window();
        const MonitorRect m = MonitorOfWindow(scr, w.left(), w.top(), w.width(), w.height());
        left = OnScreen(left, kForm2Width, m.left, m.left + m.width);
        top = OnScreen(top, kForm2Height, m.top, m.top + m.height);
    }
    view_.move(left, top);

    const auto mark = [this](int section, bool on) {
        view_.setCaption(static_cast<Caption>(section),
                         std::string(on ? form2_text::kMarkOn : form2_text::kMarkOff) +
                             form2_text::kSections[section]);
    };
    mark(0, f_.TMR_MOD == 1);
    mark(1, f_.TMR_MOD == 2);
    mark(2, f_.AUTO_CHANGER != 0);
    int section = kFirstMotionSection;
    // The section number advances once per motion, at its first parameter, so the captions must
    // follow the order of kMotionParameters.
    for (int k = 0; k < kMotionParameterCount; ++k)
        if (FirstOfItsMotion(k)) mark(section++, f_.MOVE_MODE == kMotionParameters[k].mode);

    // Change handlers return at once while this is set. Otherwise a box would be judged while
    // others are still empty; Text3_Change, for one, reads both Text3_0 and Text3_1.
    filling_ = true;
    view_.setText(TextBox::Text1_0,
                  f_.TMR_H < 0 ? std::string(form2_text::kEveryHour) : DecimalText(f_.TMR_H));
    view_.setText(TextBox::Text1_1, DecimalText(f_.TMR_M));
    view_.setText(TextBox::Text1_2, Format0_0(static_cast<float>(f_.TMR_MIN) / 10.0f));
    view_.setText(TextBox::Text1_3, DecimalText(f_.TMR2_M));
    const std::string topmost = INI_Read_CAP(f_, key::kTopmost, 0);
    // A missing entry counts as checked; a stored "0" clears the box.
    view_.setTopChecked(topmost.empty() || RoundTo16(Val(topmost)) != 0);
    view_.setText(TextBox::Text2_0, f_.FOLDER);
    view_.setText(TextBox::Text2_1, DecimalText(f_.AUTO_MIN));
    for (int k = 0; k < kMotionParameterCount; ++k)
        view_.setText(MotionBox(k), MotionText(f_, kMotionParameters[k]));
    filling_ = false;

    // The judging held back during filling happens now, with every box in place.
    for (int k = 0; k < 4; ++k) Text1_Change(k);
    Text2_Change(0);
    Text2_Change(1);
    for (int k = 0; k < kMotionParameterCount; ++k) Text3_Change(k);

    // Taken after the Text3_Change calls, which may already have written the displayed, rounded
    // values back to the mascot.
    SAVE = f_;

    view_.showOnTop();
    view_.setFocus(TextBox::Text1_0);
}

void Form2Logic::Command2_Click(int index) {
    if (index == 1) {
        // Text3_Change has been altering the running mascot during editing, so Cancel must put the
        // motion settings back.
        static_cast<MotionSettings&>(f_) = SAVE;
        view_.close();
        return;
    }
    if (index != 0 || !checkBeforeCommit()) return;
    commit();
    view_.close();
}

// Every field is judged again: while width and height were both 0 a motion field's change
// was not judged, so its flag may still be set over a value outside its range.
bool Form2Logic::checkBeforeCommit() {
    const ScreenPixels s = screenPixels();
    for (int i = 0; i < kTextBoxCount; ++i) {
        const TextBox b = BoxAt(i);
        bool ok;
        if (b == TextBox::Text2_0) {
            // The folder is looked up again, since its contents may have changed on disk since the
            // last edit.
            judgeFolder();
            ok = valid(b);
        } else {
            ok = valid(b) && AcceptedValue(b, view_.text(b), s);
            // Width and height may not both be 0. The fault is charged to Text3_0, as in
            // Text3_Change.
            if (b == TextBox::Text3_0 && Val(view_.text(TextBox::Text3_0)) == 0 &&
                Val(view_.text(TextBox::Text3_1)) == 0)
                ok = false;
            if (!ok && valid(b)) setValid(b, false);
        }
        if (!ok) {
            // Stops at the first rejected box and puts the user there; the boxes after it are not
            // judged in this pass.
            view_.setFocus(b);
            return false;
        }
    }
    return true;
}

// Expects checkBeforeCommit to have passed, as nothing is range-checked here. Most entries are
// stored as typed, trimmed, while the mascot receives the parsed numbers.
void Form2Logic::commit() {
    auto text = [this](TextBox b) { return view_.text(b); };
    auto trimmed = [this](TextBox b) { return Trim(view_.text(b)); };

    f_.TMR_H = text(TextBox::Text1_0) == form2_text::kEveryHour
                   ? int16_t(-1)
                   : RoundTo16(Val(text(TextBox::Text1_0)));
    // Stored as a number, so the "every hour" choice is written as -1 and not as its display text.
    INI_Write_CAP(f_, key::kSetH, DecimalText(f_.TMR_H));
    INI_Write_CAP(f_, key::kSetM, trimmed(TextBox::Text1_1));
    f_.TMR_M = RoundTo16(Val(text(TextBox::Text1_1)));
    Get_TMR_TMR(f_);
    INI_Write_CAP(f_, key::kSetMin, trimmed(TextBox::Text1_2));
    // Kept in tenths: "2.5" is stored as typed, and TMR_MIN becomes 25.
    f_.TMR_MIN = RoundTo16(Val(text(TextBox::Text1_2)) * 10);
    INI_Write_CAP(f_, key::kSsvM, trimmed(TextBox::Text1_3));
    f_.TMR2_M = RoundTo16(Val(text(TextBox::Text1_3)));

    const bool top = view_.topChecked();
    INI_Write_CAP(f_, key::kTopmost, top ? "1" : "0");
    f_.window().setTopmost(top);

    const std::string folder = trimmed(TextBox::Text2_0);
    INI_Write_CAP(f_, key::kAutoChangeFolder, folder);
    f_.FOLDER = folder;
    // The mascot's own picture list moves to the new folder only here; judging uses the dialog's
    // separate File1.
    f_.File1.setPath(folder);
    f_.File1.refresh(*f_.P.sys);
    INI_Write_CAP(f_, key::kAutoChangeMin, trimmed(TextBox::Text2_1));
    f_.AUTO_MIN = RoundTo16(Val(text(TextBox::Text2_1)));

    // The motion values as typed, trimmed; the mascot's numbers as they read.
    for (int k = 0; k < kMotionParameterCount; ++k) {
        const MotionParameter& p = kMotionParameters[k];
        INI_Write_CAP(f_, p.key, trimmed(MotionBox(k)));
        const double v = Val(text(MotionBox(k)));
        if (p.member.whole)
            f_.*p.member.whole = RoundTo16(v);
        else
            f_.*p.member.single = ToSingle(v);
    }
}

void Form2Logic::Form_QueryUnload() {
    // Form_Load reads these two entries to reopen the dialog in the same place.
    INI_Write_CAP(f_, key::kDialogLeft, SingleText(view_.left()));
    INI_Write_CAP(f_, key::kDialogTop, SingleText(view_.top()));
}

void Form2Logic::Command1_Click() {
    const std::string r = Browse_Folder(f_, view_.handle(), form2_text::kBrowseTitle, f_.FOLDER);
    // An empty answer means nothing was chosen, and the present folder stays.
    if (r.empty()) return;
    view_.setText(TextBox::Text2_0, r);
    f_.FOLDER = r;
}

// Does nothing while ACTIVE_FIELD is 0, since that code names no box.
void Form2Logic::Dim_Field() {
    TextBox b;
    if (BoxOfCode(ACTIVE_FIELD, b)) setActive(b, false);
}

// Hands the scroll bar over to box b. The old box must be dimmed before ACTIVE_FIELD changes,
// because Dim_Field finds it through that code.
void Form2Logic::activate(TextBox b) {
    const ScreenPixels s = screenPixels();
    const FieldRange r = RangeOf(b, s);
    Dim_Field();
    setActive(b, true);
    ACTIVE_FIELD = r.code;
    view_.setScrollEnabled(true);
    // A new range can force the bar's value to move. ACTIVE_FIELD already names the new box, so
    // without this flag Scroll_To_Text would overwrite its text with that forced value.
    RANGE_SETTING = -1;
    view_.setScrollRange(r.min, r.max);
    RANGE_SETTING = 0;
    view_.setCaption(Caption::Label6_0, LowerEndText(b, s));
    view_.setCaption(Caption::Label6_1, UpperEndText(b, s));

    const std::string t = view_.text(b);
    // The bar's position for the present text: -1 for "every hour", otherwise the number times the
    // scale, so "2.5" at scale 10 gives 25.
    const double p = b == TextBox::Text1_0 && t == form2_text::kEveryHour
                         ? -1.0
                         : std::nearbyint(Val(t) * r.scale);
    // A rejected text can still round into range: 60.3 in Text2_1 gives 60. The flag keeps the bar
    // from taking up such a value.
    const bool needsValid = b == TextBox::Text2_1 || IsMotionField(b);
    if (p >= r.min && p <= r.max && (!needsValid || valid(b)))
        view_.setScrollValue(static_cast<int>(p));
}

void Form2Logic::Scroll_To_Text() {
    if (RANGE_SETTING) return;
    TextBox b;
    if (!BoxOfCode(ACTIVE_FIELD, b)) return;
    const int v = view_.scrollValue();
    std::string t;
    if (b == TextBox::Text1_0)
        t = v < 0 ? std::string(form2_text::kEveryHour) : DecimalText(v);
    else if (RangeOf(b, {}).scale == 10)
        t = Format0_0(static_cast<float>(v) / 10.0f);
    else
        t = DecimalText(v);
    view_.setText(b, t);
}

void Form2Logic::Text1_Change(int k) {
    if (filling_ || k < 0 || k > 3) return;
    const TextBox b = Text1(k);
    activate(b);
    // Assumed valid first; the range test below takes it back if needed. "Every hour" leaves
    // before that test.
    setValid(b, true);
    const std::string t = view_.text(b);
    const float x = ToSingle(Val(t));
    if (k == 0 && t == form2_text::kEveryHour) {
        view_.setScrollValue(-1);
        return;
    }
    if (AcceptedValue(b, t, screenPixels()))
        view_.setScrollValue(RoundTo16(x * static_cast<float>(RangeOf(b, {}).scale)));
    else
        setValid(b, false);
}

// A folder is valid only if it exists and File1 counts at least one picture in it. Label3 shows
// the count or the reason for refusal.
void Form2Logic::judgeFolder() {
    const TextBox b = TextBox::Text2_0;
    const std::string t = view_.text(b);
    if (!Exist_Folder(*f_.P.sys, t)) {
        setValid(b, false);
        view_.setCaption(Caption::Label3, form2_text::kFolderWrong);
        return;
    }
    setValid(b, true);
    File1.setPath(t);
    File1.refresh(*f_.P.sys);
    const int n = File1.count();
    if (n > 0) {
        view_.setCaption(Caption::Label3, FullWidthDigits(n) + form2_text::kPicturesFound);
    } else {
        setValid(b, false);
        view_.setCaption(Caption::Label3, form2_text::kFolderEmpty);
    }
}

void Form2Logic::Text2_Change(int k) {
    if (filling_) return;
    // The folder is judged without activate, as the scroll bar has nothing to set there.
    if (k == 0) {
        judgeFolder();
        return;
    }
    if (k != 1) return;
    const TextBox b = TextBox::Text2_1;
    activate(b);
    const double x = Val(view_.text(b));
    if (x > 0 && x <= 60) {
        setValid(b, true);
        const double r = std::nearbyint(x);
        // An accepted fraction may round below the bar's minimum: 0.4 gives 0, and the bar then
        // stays where it is.
        if (r >= 1 && r <= 60) view_.setScrollValue(static_cast<int>(r));
    } else {
        setValid(b, false);
    }
}

void Form2Logic::Text3_Change(int k) {
    if (filling_ || k < 0 || k >= kMotionParameterCount) return;
    const TextBox b = MotionBox(k);
    const MotionParameter& p = kMotionParameters[k];
    activate(b);
    if (Val(view_.text(TextBox::Text3_0)) == 0 && Val(view_.text(TextBox::Text3_1)) == 0) {
        // The flag goes to Text3_0 whichever motion field was edited, and neither the bar nor the
        // mascot takes the new value.
        setValid(TextBox::Text3_0, false);
        return;
    }
    setValid(b, true);
    const float d = ToSingle(Val(view_.text(b)));
    const float scale = static_cast<float>(p.field.scale);
    const float v = d * scale;
    // activate has just set the bar to this field's range, so its ends serve as the limits, in
    // scaled units.
    if (v < view_.scrollMin() || v > view_.scrollMax()) {
        setValid(b, false);
        return;
    }
    view_.setScrollValue(RoundTo16(v));
    // The running mascot takes it at its next tick.
    if (p.member.whole)
        f_.*p.member.whole = RoundTo16(v);
    else
        f_.*p.member.single = v / scale;
}

void Form2Logic::Text1_GotFocus(int k) {
    if (k >= 0 && k <= 3) activate(Text1(k));
}

void Form2Logic::Text2_GotFocus(int k) {
    // The folder box, k 0, leaves the scroll bar with the field that had it.
    if (k == 1) activate(TextBox::Text2_1);
}

void Form2Logic::Text3_GotFocus(int k) {
    if (k >= 0 && k < kMotionParameterCount) activate(MotionBox(k));
}

void Form2Logic::VScroll1_Change() {
    Scroll_To_Text();
}
void Form2Logic::VScroll1_Scroll() {
    Scroll_To_Text();
}

// Turns a box into its group and the offset within it. This relies on the Text1, Text2 and Text3
// boxes lying in consecutive runs in that order, as GotFocus does too.
void Form2Logic::Change(TextBox b) {
    const int i = IndexOf(b);
    if (i < IndexOf(TextBox::Text2_0))
        Text1_Change(i - IndexOf(TextBox::Text1_0));
    else if (i < IndexOf(TextBox::Text3_0))
        Text2_Change(i - IndexOf(TextBox::Text2_0));
    else
        Text3_Change(i - IndexOf(TextBox::Text3_0));
}

void Form2Logic::GotFocus(TextBox b) {
    const int i = IndexOf(b);
    if (i < IndexOf(TextBox::Text2_0))
        Text1_GotFocus(i - IndexOf(TextBox::Text1_0));
    else if (i < IndexOf(TextBox::Text3_0))
        Text2_GotFocus(i - IndexOf(TextBox::Text2_0));
    else
        Text3_GotFocus(i - IndexOf(TextBox::Text3_0));
}

}  // namespace zuna

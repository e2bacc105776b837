/*
 * Sets up the mascot's record with its unchecked, enabled popup items and answers small questions
 * by asking the platform, whose pointers must be set before use.
 */
#include "state/form1.h"

namespace zuna {

Form1::Form1(const Platform& platform) : P(platform) {
    menu_popup.reserve(kMenuCount);
    for (const PopupItem& i : kPopupItems) menu_popup.push_back(MenuItem{i.caption, false, true});
}

int Form1::TPPX() const {
    return P.windows->screen().TPPX;
}
int Form1::TPPY() const {
    return P.windows->screen().TPPY;
}
bool Form1::settingsMode() const {
    return !P.sys->hasArguments();
}

int16_t menu_inx(const Form1& f, const std::string& cap) {
    for (std::size_t i = 0; i < f.menu_popup.size(); ++i)
        if (f.menu_popup[i].caption == cap) return static_cast<int16_t>(i);
    // 0 is also the first item's index, so the result alone cannot show that the caption was
    // missing.
    return 0;
}

void SetTimer1Interval(Form1& f) {
    f.P.timer1->setInterval(f.MOVE_MODE == kStill ? 2000 : 100);
}

void MsgBox(Form1& f, const std::string& text, const std::string& title) {
    f.P.dialogs->MsgBox(text, title);
}

}  // namespace zuna

#include "state/form1.h"

namespace zuna {

const std::array<const char*, kMenuCount> kMenuCaptions = {
    "終了",           "最小化", "複製",         "追加",       "-",        "設定時刻に表示",
    "いない時に表示", "-",      "絵の自動切替", "絵を替える", "-",        "設定",
    "絵の編集",       "-",      "こそこそ",     "これこれ",   "ぶるぶる", "くるくる",
    "てんめつ",       "-",      "説明"};

Form1::Form1(const Platform& platform) : P(platform) {
    menu_popup.reserve(kMenuCount);
    for (const char* c : kMenuCaptions) menu_popup.push_back(MenuItem{c, false, true});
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
    return 0;
}

void SetTimer1Interval(Form1& f) {
    f.P.timer1->setInterval(f.MOVE_MODE == kStill ? 2000 : 100);
}

void MsgBox(Form1& f, const std::string& text, const std::string& title) {
    f.P.dialogs->MsgBox(text, title);
}

}  // namespace zuna

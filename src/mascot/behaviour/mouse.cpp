#include "mascot/behaviour/mouse.h"

#include "mascot/behaviour/menu.h"
#include "state/form1.h"
#include "text/text.h"

namespace zuna {

void Pic_MouseDown(Form1& f, int16_t Button, int16_t, float X, float Y) {
    if (Button != 1) return;
    f.DRAG_X = RoundTo16(X);
    f.DRAG_Y = RoundTo16(Y);
}

void Pic_MouseMove(Form1& f, int16_t Button, int16_t, float X, float Y) {
    if (Button != 1) return;  // the left button alone drags
    MascotWindow& win = f.window();
    const float l = win.left();
    const float t = win.top();
    const float tppx = static_cast<float>(f.TPPX());
    const float tppy = static_cast<float>(f.TPPY());
    // The picture moves with the window, so the point grabbed stays under the cursor.
    win.move((X - static_cast<float>(f.DRAG_X)) * tppx + l,
             (Y - static_cast<float>(f.DRAG_Y)) * tppy + t);
    f.OX = RoundTo32(win.left());
    f.OY = RoundTo32(win.top());
}

void Pic_MouseUp(Form1& f, int16_t Button, int16_t, float, float) {
    if (Button != 2) return;
    // Blinking pauses while the menu is open; the menu command brings it back.
    if (f.MOVE_MODE == kTenMetsu) f.MOVE_MODE = kStill;
    const int idx = f.P.menu->popup(f.menu_popup);
    if (idx >= 0) menu_popup_Click(f, static_cast<int16_t>(idx));
}

void Pic_DblClick(Form1& f) {
    f.window().closeWindow();
}

}  // namespace zuna

/*
 * A double click closes the mascot's window; presses, moves and releases leave it unchanged.
 */
#include "behaviour/mouse.h"

#include "core/form1.h"

namespace zuna {

void Pic_MouseDown(Form1&, int16_t, int16_t, float, float) {}
void Pic_MouseMove(Form1&, int16_t, int16_t, float, float) {}
void Pic_MouseUp(Form1&, int16_t, int16_t, float, float) {}
void Pic_DblClick(Form1& f) { f.window().closeWindow(); }

}  // namespace zuna

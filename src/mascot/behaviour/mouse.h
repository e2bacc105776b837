#pragma once
// Mouse events on the picture child: drag, popup menu, close.

#include <cstdint>

namespace zuna {

struct Form1;

// Button: in a press or release the button (1 left, 2 right, 4 middle); in a move the set of
// buttons held. X, Y: picture pixels.
void Pic_MouseDown(Form1& f, int16_t Button, int16_t Shift, float X, float Y);
void Pic_MouseMove(Form1& f, int16_t Button, int16_t Shift, float X, float Y);
void Pic_MouseUp(Form1& f, int16_t Button, int16_t Shift, float X, float Y);
void Pic_DblClick(Form1& f);

}  // namespace zuna

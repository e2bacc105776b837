#pragma once
// The units of the classic window look that the mascot keeps on every screen: twips per pixel
// from the screen's logical resolution, and the frame and caption its windows emulate.

namespace zuna {

// Twips per pixel at a logical resolution of `dpi` dots per inch: an inch is 1440 twips, so
// round(1440 / dpi), at least 1 (15 at 96 dpi); a resolution that is not a positive number
// counts as 96 dpi.
int TwipsPerPixel(double dpi);

// The frame of the classic look, the same on every machine: what the system metrics give for
// the caption's height and the sizable frame's width, and what the settings dialog's outer
// size holds.
inline constexpr int kClassicCaptionHeight = 18;
inline constexpr int kClassicFrameWidth = 4;

}  // namespace zuna

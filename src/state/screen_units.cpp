/*
 * Turns a screen resolution into whole twips per pixel.
 */
#include "state/screen_units.h"

#include <algorithm>
#include <cmath>

namespace zuna {

int TwipsPerPixel(double dpi) {
    // The negated test also catches NaN.
    if (!(dpi > 0)) return 15;
    return std::max(1, static_cast<int>(std::lround(1440.0 / dpi)));
}

}  // namespace zuna

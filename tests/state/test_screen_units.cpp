/*
 * Checks TwipsPerPixel against a table: 1440 twips to the inch over the resolution, rounded (1440
 * / 96 = 15), with 15 also standing in for zero, negative and NaN resolutions.
 */
#include <gtest/gtest.h>

#include <limits>

#include "state/screen_units.h"

namespace zuna {

TEST(TwipsPerPixel, RoundsTheInchOverTheResolution) {
    struct Case {
        double dpi;
        int twips;
    } cases[] = {
        {96, 15},  {120, 12}, {144, 10},
        {72, 20},  {192, 8},   // 7.5 rounds up
        {97, 15},  {100, 14},  // 14.4
        {1440, 1}, {5000, 1},  // never below one twip a pixel
        {0, 15},   {-96, 15}, {std::numeric_limits<double>::quiet_NaN(), 15},
    };
    for (const Case& c : cases) EXPECT_EQ(TwipsPerPixel(c.dpi), c.twips) << c.dpi;
}

}  // namespace zuna

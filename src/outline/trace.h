#pragma once
// Outline tracing over a pixel grid: the background from the four corners, a walk down the
// diagonal to the figure, and 8-neighbour contour following. No window calls.

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace zuna {

inline constexpr int kMaxVertices = 1001;
using VertexArray = std::array<POINT, kMaxVertices>;

enum class TraceOutcome {
    Polygon,              // vertices 0..count-1 follow the outline
    Rectangle,            // no figure on the diagonal, black top-left: the 4 vertices of the frame
    BackgroundUndecided,  // the corners decide no background
    Failure1,             // no figure on the diagonal, top-left not black
    Failure2,             // the start pixel has no figure neighbour
    TooSmall,             // five vertices or fewer
};

struct TraceResult {
    TraceOutcome outcome = TraceOutcome::BackgroundUndecided;
    int count = 0;            // vertices written
    bool tooComplex = false;  // the vertex limit was reached (the outline is cut there)
    int32_t background = 0;
    int64_t pixelReads = 0;
};

// A step in direction dir (0 up, clockwise to 7 up-left) inside the grid 0..xmax, 0..ymax:
// moves x and y and returns true, or leaves them and returns false at the grid's edge.
bool Step_Dir(int16_t dir, int16_t& x, int16_t& y, int32_t xmax, int32_t ymax);

// Traces the picture grid 0..xmax, 0..ymax (colours read from pixels, -1 outside the loaded
// picture). Vertices are in window coordinates: pixel (x, y) is (bdr + x, bdr + cap + y).
TraceResult TraceOutline(int32_t xmax, int32_t ymax, const PixelView& pixels, int16_t bdr,
                         int16_t cap, VertexArray& vertices);

}  // namespace zuna

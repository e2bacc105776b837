#pragma once
// Outline tracing over a pixel grid: the background from the four corners, a walk down the
// diagonal to the figure, and 8-neighbour contour following. No window calls.

#include <array>
#include <cstdint>

#include "trace/pixels.h"

namespace zuna {

inline constexpr int kMaxVertices = 1001;
using VertexArray = std::array<POINT, kMaxVertices>;

enum class TraceOutcome {
    Polygon,              // vertices 0..count-1 follow the outline (count >= 6)
    Rectangle,            // no figure on the diagonal, black top-left: the 4 vertices of the frame
    BackgroundUndecided,  // the corners decide no background
    Failure1,             // no figure on the diagonal, top-left not black
    Failure2,             // the start pixel has no figure neighbour
    TooSmall,             // the outline closed with five vertices or fewer (they are written)
    InvalidGrid,          // a grid whose window coordinates do not fit 16 bits; nothing is read
};

struct TraceResult {
    TraceOutcome outcome = TraceOutcome::InvalidGrid;
    int count = 0;            // vertices written
    bool tooComplex = false;  // the vertex limit was reached: the outline is cut at 1001 vertices
    int32_t background = 0;   // the background colour, once decided
    int16_t startX = 0;       // the start pixel (picture coordinates), once found
    int16_t startY = 0;
    int64_t moves = 0;       // steps of the outline following
    int64_t pixelReads = 0;  // colours read: 4 corners, the diagonal, one per trial position
};

// A step in direction dir (0 up, clockwise to 7 up-left) inside the grid 0..xmax, 0..ymax:
// moves x and y and returns true, or leaves them and returns false at the grid's edge.
bool Step_Dir(int16_t dir, int16_t& x, int16_t& y, int32_t xmax, int32_t ymax);

// Traces the picture grid 0..xmax, 0..ymax (colours read from pixels, -1 outside the loaded
// picture). Vertices are in window coordinates: pixel (x, y) is (bdr + x, bdr + cap + y).
// The grid must have xmax, ymax >= 0, bdr >= 0, cap >= 0, bdr + xmax <= 32767 and
// bdr + cap + ymax <= 32767, so that every trace position and vertex sum is exact in 16 bits;
// any other grid gives InvalidGrid. Nothing is allocated.
TraceResult TraceOutline(int32_t xmax, int32_t ymax, const PixelView& pixels, int16_t bdr,
                         int16_t cap, VertexArray& vertices);

}  // namespace zuna

// Random small pictures for the outline tracer: grid width and height 1..64, frame and
// caption offsets, a palette of 2 to 4 colours (black among them at times, for the
// rectangle), and at times a loaded picture smaller than the grid or rows with padding.
// Besides crashes and sanitizer reports it checks the tracer's promises:
// - the outcome follows from the corners, the diagonal and the start's neighbours;
// - a polygon starts at the start, stays on figure pixels inside the grid (window
//   coordinates), has at most 1001 vertices, and closes: the last vertex sees the start
//   along one of the eight directions (unless cut at the vertex limit);
// - colours read: at most 4 corners + the diagonal + 8 per move (+ the 8 trials of the
//   start when it has no neighbour), and the same answer twice.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "trace/trace.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "trace promise broken: %s\n", what);
        std::abort();
    }
}

constexpr uint32_t kColours[] = {0x00000000, 0x00FFFFFF, 0x00FF8040, 0x000000FF,
                                 0x0000FF00, 0x00808080, 0x00FF00FF, 0x00010101};

bool SameResult(const zuna::TraceResult& a, const zuna::TraceResult& b) {
    return a.outcome == b.outcome && a.count == b.count && a.tooComplex == b.tooComplex &&
           a.background == b.background && a.startX == b.startX && a.startY == b.startY &&
           a.moves == b.moves && a.pixelReads == b.pixelReads;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int32_t width = in.ConsumeIntegralInRange<int32_t>(1, 64);
    const int32_t height = in.ConsumeIntegralInRange<int32_t>(1, 64);
    const int16_t bdr = in.ConsumeIntegralInRange<int16_t>(0, 8);
    const int16_t cap = in.ConsumeIntegralInRange<int16_t>(0, 30);
    const int colours = in.ConsumeIntegralInRange<int>(2, 4);
    uint32_t palette[4];
    for (uint32_t& c : palette) c = kColours[in.ConsumeIntegralInRange<int>(0, 7)];
    // The loaded picture may be smaller than the grid (reads outside it give -1) and its
    // rows may be longer than its width.
    int32_t picW = width, picH = height, pad = 0;
    const uint8_t shape = in.ConsumeIntegral<uint8_t>();
    if (shape & 1) picW = in.ConsumeIntegralInRange<int32_t>(0, width);
    if (shape & 2) picH = in.ConsumeIntegralInRange<int32_t>(0, height);
    if (shape & 4) pad = in.ConsumeIntegralInRange<int32_t>(1, 7);
    const int32_t stride = picW + pad;

    std::vector<uint32_t> bits(static_cast<std::size_t>(stride) * picH, 0xDEADBEEF);
    for (int32_t y = 0; y < picH; ++y) {
        for (int32_t x = 0; x < picW; x += 4) {
            const uint8_t b = in.ConsumeIntegral<uint8_t>();
            for (int32_t k = 0; k < 4 && x + k < picW; ++k)
                bits[static_cast<std::size_t>(y) * stride + x + k] =
                    palette[((b >> (2 * k)) & 3) % colours];
        }
    }
    zuna::PixelView view;
    view.width = picW;
    view.height = picH;
    view.stride = stride;
    view.bits = bits.empty() ? nullptr : bits.data();

    const int32_t xmax = width - 1, ymax = height - 1;
    zuna::VertexArray vertices{};
    const zuna::TraceResult r = zuna::TraceOutline(xmax, ymax, view, bdr, cap, vertices);
    zuna::VertexArray again{};
    Check(SameResult(r, zuna::TraceOutline(xmax, ymax, view, bdr, cap, again)) &&
              std::equal(vertices.begin(), vertices.begin() + r.count, again.begin()),
          "the same picture, the same outline");

    auto colour = [&](int32_t x, int32_t y) { return view.at(x, y); };
    const int32_t tl = colour(0, 0), tr = colour(xmax, 0), br = colour(xmax, ymax),
                  bl = colour(0, ymax);
    const bool decided = tl == tr || br == bl || tl == br;
    Check(r.outcome != zuna::TraceOutcome::InvalidGrid, "a small grid is valid");
    if (!decided) {
        Check(r.outcome == zuna::TraceOutcome::BackgroundUndecided && r.pixelReads == 4,
              "undecided corners stop after four reads");
        return 0;
    }
    const int32_t bg = tr == br ? tr : tl;
    Check(r.background == bg, "the background from the corners");

    // The diagonal walk, independently.
    int32_t n = 0;
    const int32_t diagonal = std::min(xmax, ymax);
    while (n <= diagonal && colour(n, n) == bg) ++n;
    if (n > diagonal) {
        Check(r.pixelReads == 4 + diagonal + 1, "the diagonal read once");
        if (tl != 0) {
            Check(r.outcome == zuna::TraceOutcome::Failure1, "nothing on the diagonal: failure 1");
            return 0;
        }
        Check(r.outcome == zuna::TraceOutcome::Rectangle && r.count == 4,
              "nothing on the diagonal, black top-left: the rectangle");
        // The frame stands 4 pixels in from the last column and row, by design.
        const int32_t top = bdr + cap, right = bdr + xmax - 4, bottom = bdr + cap + ymax - 4;
        Check(vertices[0] == zuna::POINT{bdr, top} && vertices[1] == zuna::POINT{right, top} &&
                  vertices[2] == zuna::POINT{right, bottom} &&
                  vertices[3] == zuna::POINT{bdr, bottom},
              "the rectangle's corners");
        return 0;
    }
    Check(r.startX == n && r.startY == n, "the start is the first figure pixel on the diagonal");
    const int64_t diagonalReads = n + 1;

    bool neighbour = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int32_t x = n + dx, y = n + dy;
            if ((dx || dy) && x >= 0 && y >= 0 && x <= xmax && y <= ymax && colour(x, y) != bg)
                neighbour = true;
        }
    if (!neighbour) {
        Check(r.outcome == zuna::TraceOutcome::Failure2 && r.moves == 0 &&
                  r.pixelReads <= 4 + diagonalReads + 8,
              "a lone start pixel: failure 2");
        return 0;
    }
    Check(r.outcome == zuna::TraceOutcome::Polygon || r.outcome == zuna::TraceOutcome::TooSmall,
          "a start with a neighbour gives an outline");
    Check(r.count >= 1 && r.count <= zuna::kMaxVertices, "at most 1001 vertices");
    Check(r.tooComplex == (r.count == zuna::kMaxVertices), "cut exactly at the vertex limit");
    Check((r.outcome == zuna::TraceOutcome::TooSmall) == (r.count <= 5),
          "too small: five or fewer");
    Check(r.moves >= 1 && r.pixelReads <= 4 + diagonalReads + 8 * r.moves,
          "at most eight reads per move");
    Check(vertices[0] == zuna::POINT{bdr + n, bdr + cap + n}, "vertex 0 is the start");
    for (int i = 0; i < r.count; ++i) {
        const int32_t x = vertices[static_cast<std::size_t>(i)].x - bdr;
        const int32_t y = vertices[static_cast<std::size_t>(i)].y - bdr - cap;
        Check(x >= 0 && y >= 0 && x <= xmax && y <= ymax, "every vertex inside the grid");
        Check(colour(x, y) != bg, "every vertex on the figure");
    }
    if (!r.tooComplex) {
        const zuna::POINT last = vertices[static_cast<std::size_t>(r.count - 1)];
        const int32_t dx = vertices[0].x - last.x, dy = vertices[0].y - last.y;
        Check(dx == 0 || dy == 0 || dx == dy || dx == -dy, "the outline closes onto the start");
    }
    return 0;
}

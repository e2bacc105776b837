#include "trace/trace.h"

namespace zuna {

namespace {

constexpr int16_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int16_t kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The colours of the loaded picture, read straight from its rows; the walk reads up to eight
// of them per step, so no call through an interface here. Counts every read.
class Reader {
public:
    explicit Reader(const PixelView& v) : v_(v) {}
    int32_t at(int16_t x, int16_t y) {
        ++reads;
        if (x < 0 || y < 0 || x >= v_.width || y >= v_.height || v_.bits == nullptr) return -1;
        const uint32_t* row = v_.bits + static_cast<std::ptrdiff_t>(y) * v_.stride;
        return static_cast<int32_t>(row[x] & v_.mask);
    }
    int64_t reads = 0;

private:
    const PixelView& v_;
};

// Pixel (x, y) in window coordinates; the caller's grid check keeps these sums inside 16 bits.
POINT WindowPoint(int16_t x, int16_t y, int16_t bdr, int16_t cap) {
    const int16_t wx = static_cast<int16_t>(bdr + x);
    const int16_t wy = static_cast<int16_t>(bdr + cap + y);
    return POINT{wx, wy};
}

}  // namespace

bool Step_Dir(int16_t dir, int16_t& x, int16_t& y, int32_t xmax, int32_t ymax) {
    if (dir < 0 || dir > 7) return false;
    const int16_t dx = kDx[dir];
    const int16_t dy = kDy[dir];
    if ((dx < 0 && x == 0) || (dx > 0 && x == xmax) || (dy < 0 && y == 0) || (dy > 0 && y == ymax))
        return false;
    x = static_cast<int16_t>(x + dx);
    y = static_cast<int16_t>(y + dy);
    return true;
}

TraceResult TraceOutline(int32_t xmax, int32_t ymax, const PixelView& pixels, int16_t bdr,
                         int16_t cap, VertexArray& vertices) {
    TraceResult r;
    if (xmax < 0 || ymax < 0 || bdr < 0 || cap < 0 || int32_t{bdr} + xmax > 32767 ||
        int32_t{bdr} + cap + ymax > 32767) {
        r.outcome = TraceOutcome::InvalidGrid;
        return r;
    }
    const int16_t xm = static_cast<int16_t>(xmax);
    const int16_t ym = static_cast<int16_t>(ymax);
    Reader px(pixels);

    // The background from the corners: two equal top corners, two equal bottom corners or
    // equal diagonal corners decide it.
    const int32_t tl = px.at(0, 0);
    const int32_t tr = px.at(xm, 0);
    const int32_t br = px.at(xm, ym);
    const int32_t bl = px.at(0, ym);
    if (!(tl == tr || br == bl || tl == br)) {
        r.outcome = TraceOutcome::BackgroundUndecided;
        r.pixelReads = px.reads;
        return r;
    }
    const int32_t bg = (tr == br) ? tr : tl;
    r.background = bg;

    // The start: the first pixel on the diagonal from the top-left that is not background.
    int16_t sx = 0;
    int16_t sy = 0;
    int16_t d = 3;
    while (px.at(sx, sy) == bg) {
        if (!Step_Dir(3, sx, sy, xm, ym)) {
            r.pixelReads = px.reads;
            if (tl != 0) {
                r.outcome = TraceOutcome::Failure1;
                return r;
            }
            // A black top-left with nothing on the diagonal: the whole picture, framed in from
            // its right and bottom edges.
            r.outcome = TraceOutcome::Rectangle;
            const int16_t top = static_cast<int16_t>(bdr + cap);
            const int16_t right = static_cast<int16_t>(bdr + xm - 4);
            const int16_t bottom = static_cast<int16_t>(bdr + cap + ym - 4);
            vertices[0] = POINT{bdr, top};
            vertices[1] = POINT{right, top};
            vertices[2] = POINT{right, bottom};
            vertices[3] = POINT{bdr, bottom};
            r.count = 4;
            return r;
        }
    }
    r.startX = sx;
    r.startY = sy;

    // Follow the outline clockwise: from the current direction turned 135 degrees back, the
    // first neighbour inside the grid that is not background is the next position.
    int16_t i = 0;
    vertices[0] = WindowPoint(sx, sy, bdr, cap);
    int16_t cx = sx;
    int16_t cy = sy;
    for (;;) {
        int16_t t = static_cast<int16_t>((d + 5) % 8);
        int16_t k = 0;
        for (; k < 8; ++k) {
            int16_t x = cx;
            int16_t y = cy;
            if (Step_Dir(t, x, y, xm, ym) && px.at(x, y) != bg) {
                cx = x;
                cy = y;
                break;
            }
            t = static_cast<int16_t>((t + 1) % 8);
        }
        if (k == 8) {
            r.outcome = TraceOutcome::Failure2;
            r.count = 1;
            r.pixelReads = px.reads;
            return r;
        }
        ++r.moves;
        if (t != d) {
            ++i;
            vertices[static_cast<std::size_t>(i)] = WindowPoint(cx, cy, bdr, cap);
            if (i >= kMaxVertices - 1) {
                r.tooComplex = true;
                break;
            }
        }
        d = t;
        if (cx == sx && cy == sy) break;
    }
    r.count = i + 1;
    r.outcome = (i <= 4) ? TraceOutcome::TooSmall : TraceOutcome::Polygon;
    r.pixelReads = px.reads;
    return r;
}

}  // namespace zuna

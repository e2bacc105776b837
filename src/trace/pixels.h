#pragma once
// The tracer's own records: the point of an outline polygon and a read-only view of the
// picture's pixels. The platform interfaces hand them across in both directions.

#include <cstddef>
#include <cstdint>

namespace zuna {

// The platform's point record: the vertex of an outline polygon.
struct POINT {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
};

// The loaded picture as it shows on screen, one 32-bit colour 0x00BBGGRR a pixel (red in the
// low byte), transparent pixels already shown over the window colour. A word read from bits
// is the colour once masked: the shown picture's own rows serve, with their unused byte.
struct PixelView {
    int32_t width = 0;
    int32_t height = 0;
    const uint32_t* bits = nullptr;  // row 0
    int32_t stride = 0;              // pixels from one row to the next
    uint32_t mask = 0xFFFFFFFFu;     // the bits of a word that make the colour
    // The colour at (x, y), or -1 outside the picture.
    int32_t at(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        return static_cast<int32_t>(bits[static_cast<std::size_t>(y) * stride + x] & mask);
    }
};

}  // namespace zuna

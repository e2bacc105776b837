#pragma once
// Pictures for the benchmarks, drawn here so that every run measures the same pixels: a
// figure in one colour on a white background, without antialiasing, so that the background
// is one exact colour as the tracer needs it.

#include <QImage>
#include <cstdint>
#include <vector>

#include "state/platform.h"

namespace zuna::bench {

enum class Figure {
    Blob,    // an octagon: straight and 45-degree sides, a handful of vertices at any size
    Ragged,  // a body with a comb of deep teeth along its top: a long edge, a few hundred vertices
    Limit,   // a body with a fine comb on all four sides: reaches the 1001-vertex limit
};

const char* FigureName(Figure f);

// An n x n picture (Format_RGB32) of the figure, white around it.
QImage DrawFigure(Figure f, int n);

// The figure as the mascot window's picture child keeps it: 0x00BBGGRR a pixel.
struct Colours {
    std::vector<uint32_t> bits;
    PixelView view;
};
Colours ToColours(const QImage& img);

}  // namespace zuna::bench

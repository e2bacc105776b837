#pragma once
// Turning a drawing into a shipped picture: hard silhouette on one background colour, a
// small fixed palette, and the same outline walk the mascot does when it loads the picture.

#include <QImage>
#include <QRgb>
#include <string>
#include <vector>

#include "gifwriter/gif_writer.h"

namespace drawdata {

namespace gif = zuna::gif;

// A transparent ARGB canvas to draw on with antialiasing.
QImage blankCanvas(int width, int height);

// The palette of a picture: the background first, then the drawing's own colours and two
// blends between every pair of them, so that antialiased inner edges find a close colour.
std::vector<QRgb> blendedPalette(QRgb background, const std::vector<QRgb>& inks);

// Every pixel of at least half coverage becomes figure in its nearest palette colour other
// than the background; the rest becomes background (index 0). No fringe of half-blended
// background colour is left around the silhouette.
gif::Image flatten(const QImage& art, const std::vector<QRgb>& palette);

struct OutlineCheck {
    bool ok = false;
    int vertices = 0;
    std::string problem;
};

// Traces the picture as the mascot does when it loads it; ok when the outline is a polygon
// of more than five vertices. Also insists on `margin` background columns and rows at the
// right and bottom.
OutlineCheck checkOutline(const gif::Image& picture, int margin);

}  // namespace drawdata

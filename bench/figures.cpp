#include "figures.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace zuna::bench {

namespace {

const QColor kFigure(230, 120, 40);

void Octagon(QPainter& p, int left, int top, int size) {
    const int c = size / 8;
    QPolygon poly;
    poly << QPoint(left + c, top) << QPoint(left + size - c, top) << QPoint(left + size, top + c)
         << QPoint(left + size, top + size - c) << QPoint(left + size - c, top + size)
         << QPoint(left + c, top + size) << QPoint(left, top + size - c) << QPoint(left, top + c);
    p.drawPolygon(poly);
}

// Teeth of the given pitch and depth standing up from the top edge of [left, right].
void Comb(QPainter& p, int left, int right, int top, int pitch, int depth) {
    for (int x = left; x + pitch / 2 <= right; x += pitch)
        p.drawRect(x, top - depth, pitch / 2, depth);
}

}  // namespace

const char* FigureName(Figure f) {
    switch (f) {
        case Figure::Blob:
            return "blob";
        case Figure::Ragged:
            return "ragged";
        case Figure::Limit:
            return "limit";
    }
    return "?";
}

QImage DrawFigure(Figure f, int n) {
    QImage img(n, n, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(kFigure);
    const int m = n / 10;
    switch (f) {
        case Figure::Blob:
            // The diagonal meets the top side: a diagonal that met the cut corner square on
            // would find figure pixels above and left of its first one, too small an outline.
            Octagon(p, m / 2, 2 * m, n - 3 * m);
            break;
        case Figure::Ragged: {
            // The body's top-left corner lies below the diagonal's entry into the first tooth.
            const int pitch = std::max(4, n / 100);
            const int top = n / 2;
            p.drawRect(m, top, n - 2 * m, n / 2 - m);
            Comb(p, m, n - m, top, pitch, n / 3);
            break;
        }
        case Figure::Limit: {
            // A square body, and on each side teeth one pixel wide and three deep, drawn on the
            // top side of the picture turned a quarter at a time.
            p.drawRect(m, m, n - 2 * m, n - 2 * m);
            for (int side = 0; side < 4; ++side) {
                p.setTransform(QTransform()
                                   .translate(n / 2.0, n / 2.0)
                                   .rotate(90.0 * side)
                                   .translate(-n / 2.0, -n / 2.0));
                Comb(p, m + 1, n - m - 1, m, 2, 3);
            }
            break;
        }
    }
    return img;
}

Colours ToColours(const QImage& img) {
    Colours c;
    const int w = img.width(), h = img.height();
    c.bits.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        uint32_t* out = c.bits.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] =
                static_cast<uint32_t>(qRed(row[x]) | (qGreen(row[x]) << 8) | (qBlue(row[x]) << 16));
    }
    c.view.width = w;
    c.view.height = h;
    c.view.bits = c.bits.data();
    c.view.stride = w;
    return c;
}

}  // namespace zuna::bench

// The mascot's face for window icons, and the tiny version picture of the settings dialog.

#include <QPainter>
#include <QPainterPath>

#include "figures.h"
#include "picture.h"

namespace drawdata {

namespace {

// Makes the small pictures in two ways: as vector shapes laid out on a 64-unit square and scaled
// to the asked size, or from letter grids that set each pixel by hand. drawIcon returns the
// painted face for every size except 16, where a grid takes its place; drawVersionTag uses a grid
// alone. Both grids go through fromArt, which turns letters into these colours plus white, so
// painted and pixel faces share one palette.
const QRgb kOutline = qRgb(74, 46, 62);
const QRgb kBody = qRgb(255, 221, 200);
const QRgb kBodyShadow = qRgb(240, 184, 168);
const QRgb kCheek = qRgb(255, 150, 160);
const QRgb kEye = qRgb(52, 36, 60);
const QRgb kLeaf = qRgb(126, 198, 96);
const QRgb kLeafDark = qRgb(72, 146, 66);
const QRgb kMouth = qRgb(196, 70, 86);

// Goes out to the tip by way of `upper` and back by way of `lower`. A quadratic curve is only
// pulled towards its control point, so that point may lie off the canvas: the right leaf of
// drawIcon has one at y -3, yet its edge rises only to about y 2.6.
QPainterPath leaf(QPointF base, QPointF tip, QPointF upper, QPointF lower) {
    QPainterPath p(base);
    p.quadTo(upper, tip);
    p.quadTo(lower, base);
    p.closeSubpath();
    return p;
}

// Pixel art for sizes where a scaled drawing would blur: one letter per pixel.
QImage fromArt(const char* const* rows, int width, int height) {
    // `rows` must hold at least `height` strings of at least `width` characters, because the
    // lengths are not checked here.
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            QRgb c = 0;
            switch (rows[y][x]) {
                case 'o':
                    c = kOutline;
                    break;
                case 'b':
                    c = kBody;
                    break;
                case 's':
                    c = kBodyShadow;
                    break;
                case 'p':
                    c = kCheek;
                    break;
                case 'k':
                    c = kEye;
                    break;
                case 'w':
                    c = qRgb(255, 255, 255);
                    break;
                case 'g':
                    c = kLeaf;
                    break;
                case 'G':
                    c = kLeafDark;
                    break;
                case 'm':
                    c = kMouth;
                    break;
                default:
                    // A letter without a colour, such as the dots in the grids, skips to the next
                    // x and keeps the transparent fill.
                    continue;
            }
            img.setPixel(x, y, c | 0xFF000000);
        }
    return img;
}

}  // namespace

QImage drawIcon(int size) {
    QImage img = blankCanvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    // The pen is in 64ths of the picture's side. Up to 32 pixels it is held at 1.2 real pixels: 64
    // / 32 * 1.2 = 2.4 units, halved by the scale. Above that it grows with the picture, from 1.95
    // pixels at size 48 to 10.4 at 256.
    const double line = size <= 32 ? 64.0 / size * 1.2 : 2.6;
    const QPen outline(QColor(kOutline), line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    p.setPen(outline);
    p.setBrush(QColor(kLeaf));
    // Lies just inside the face, whose top edge is at y 15.5, so the face drawn afterwards covers
    // the joint of the leaves.
    const QPointF base(32, 16);
    p.drawPath(leaf(base, QPointF(15, 7), QPointF(20, -1), QPointF(24, 16)));
    p.drawPath(leaf(base, QPointF(50, 5), QPointF(44, -3), QPointF(44, 15)));

    QPainterPath face;
    face.addEllipse(QPointF(32, 39), 28, 23.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kBody));
    p.drawPath(face);
    p.setBrush(QColor(kBodyShadow));
    // What the copy moved up and left leaves uncovered is a crescent at the lower right. The
    // outline follows as a separate step, since this fill would otherwise hide its inner half.
    p.drawPath(face.subtracted(face.translated(-3, -3.5)));
    p.setBrush(Qt::NoBrush);
    p.setPen(outline);
    p.drawPath(face);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kCheek));
    p.drawEllipse(QPointF(14.5, 46), 5, 3.2);
    p.drawEllipse(QPointF(49.5, 46), 5, 3.2);
    for (double x : {22.5, 41.5}) {
        p.setBrush(QColor(kEye));
        p.drawEllipse(QPointF(x, 38.5), 4.6, 6.4);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x - 1.5, 35.5), 1.9, 1.9);
    }
    QPainterPath mouth(QPointF(28.5, 45));
    mouth.cubicTo(QPointF(29, 51), QPointF(35, 51), QPointF(35.5, 45));
    mouth.closeSubpath();
    p.setBrush(QColor(kMouth));
    p.setPen(QPen(QColor(kOutline), line * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mouth);
    // Painting has to be finished before the image is read for the conversion.
    p.end();
    if (size != 16) return img.convertToFormat(QImage::Format_ARGB32);

    // The array size, the string lengths and the numbers given to fromArt must change together: a
    // missing string would leave a null pointer for fromArt to read.
    static const char* const kFace16[16] = {
        "...ooo....ooo...",  //
        "..oggGo..oGggo..",  //
        "...ooggooggoo...",  //
        "......oooo......",  //
        "...oooooooooo...",  //
        "..obbbbbbbbbbo..",  //
        ".obbbbbbbbbbbso.",  //
        "obbbwkbbbbwkbbso",  //
        "obbbkkbbbbkkbbso",  //
        "obbbkkbbbbkkbsso",  //
        "obppbbbmmbbbppso",  //
        "obbbbbbbbbbbbsso",  //
        ".obbbbbbbbbbsso.",  //
        ".obbbbbbbbbssso.",  //
        "..oossssssssoo..",  //
        "....oooooooo....",  //
    };
    return fromArt(kFace16, 16, 16);
}

QImage drawVersionTag() {
    // The first and last rows are empty, so the face fills 13 of the 15 rows.
    static const char* const kTag[15] = {
        "............",  //
        "..ooo..ooo..",  //
        ".oggGooGggo.",  //
        "..oooggooo..",  //
        "..oooooooo..",  //
        ".obbbbbbbbo.",  //
        "obbbbbbbbbso",  //
        "obwkbbbbwkso",  //
        "obkkbbbbkkso",  //
        "obppbmmbppso",  //
        "obbbbbbbbsso",  //
        ".obbbbbbsso.",  //
        "..oossssoo..",  //
        "....oooo....",  //
        "............",  //
    };
    return fromArt(kTag, 12, 15);
}

}  // namespace drawdata

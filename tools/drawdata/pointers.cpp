// The two pointers of the explanation display. Both point right with their tip at the right
// of their lowest figure row, where the picture meets the line of text they point at.

#include <QPainter>
#include <QPainterPath>
#include <vector>

#include "figures.h"
#include "picture.h"

namespace drawdata {

namespace {

const QRgb kOutline = qRgb(74, 46, 62);
const QRgb kGlove = qRgb(255, 253, 244);
const QRgb kGloveShadow = qRgb(222, 214, 214);
const QRgb kCuff = qRgb(255, 168, 184);
const QRgb kCuffShadow = qRgb(226, 128, 150);
const QRgb kArrow = qRgb(255, 200, 64);
const QRgb kArrowShadow = qRgb(238, 146, 40);
const QRgb kArrowLight = qRgb(255, 238, 160);

QPen outlinePen(double width) {
    return QPen(QColor(kOutline), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPainterPath roundRect(double x, double y, double w, double h, double r) {
    QPainterPath p;
    p.addRoundedRect(x, y, w, h, r, r);
    return p;
}

void drawPart(QPainter& p, const QPainterPath& shape, QRgb fill, QRgb shadow, QPointF lightShift) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(fill));
    p.drawPath(shape);
    p.setBrush(QColor(shadow));
    p.drawPath(shape.subtracted(shape.translated(lightShift)));
    p.setBrush(Qt::NoBrush);
    p.setPen(outlinePen(2.6));
    p.drawPath(shape);
}

}  // namespace

Drawing drawPointerHand(QPointF shift) {
    constexpr int kWidth = 60;
    constexpr int kHeight = 48;
    Drawing d{blankCanvas(kWidth, kHeight),
              kBackground,
              {kOutline, kGlove, kGloveShadow, kCuff, kCuffShadow}};
    const QPointF shade(-2.5, -2.5);

    // A gloved hand, palm up: the cuff, the fist, three fingers curled above the pointing
    // one, which runs along the bottom, and the thumb along the top.
    struct Part {
        QPainterPath shape;
        QRgb fill, shadow;
        QPointF light;
    };
    std::vector<Part> parts;
    parts.push_back({roundRect(3, 14, 11, 24.5, 4), kCuff, kCuffShadow, shade});
    parts.push_back({roundRect(12, 13, 23, 25.5, 9), kGlove, kGloveShadow, shade});
    for (int i = 0; i < 3; ++i)
        parts.push_back(
            {roundRect(26, 15 + i * 5.5, 14, 6.2, 3.1), kGlove, kGloveShadow, QPointF(0, -1.6)});
    parts.push_back({roundRect(26, 31.5, 25.5, 9, 4.5), kGlove, kGloveShadow, QPointF(0, -2.2)});
    QPainterPath thumb;
    thumb.addRoundedRect(-10, -3.7, 20, 7.4, 3.7, 3.7);
    QTransform t;
    t.translate(25, 12.5);
    t.rotate(-8);
    parts.push_back({t.map(thumb), kGlove, kGloveShadow, QPointF(0, -1.8)});

    // Tilted down so that the fingertip is the hand's lowest point, as the arrow's tip is:
    // the placement puts the picture's last figure row on the line pointed at. The hand is
    // then moved so that its outline ends just above the bottom and right margins.
    QTransform tilt;
    tilt.scale(0.9, 0.9);
    tilt.rotate(18);
    QRectF box;
    for (const Part& part : parts) box |= tilt.map(part.shape).boundingRect();
    constexpr double kPen = 2.6;
    constexpr double kMarginPx = 6.6;
    QTransform place;
    place.translate(kWidth - kMarginPx - kPen / 2 - box.right(),
                    kHeight - kMarginPx - kPen / 2 - box.bottom());

    QPainter p(&d.art);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(shift);
    p.setTransform(tilt * place, true);
    for (const Part& part : parts) drawPart(p, part.shape, part.fill, part.shadow, part.light);
    return d;
}

Drawing drawPointerArrow(QPointF shift) {
    Drawing d{blankCanvas(56, 46), kBackground, {kOutline, kArrow, kArrowShadow, kArrowLight}};
    QPainter p(&d.art);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(shift);
    // A bold half arrow along the x axis with its tip at the origin: the head rises above
    // the shaft only, so the tip is the lowest point; turned a little down.
    QPainterPath arrow(QPointF(0, 0));
    arrow.lineTo(-19, -19);
    arrow.lineTo(-19, -10);
    arrow.lineTo(-40, -10);
    arrow.quadTo(-42, -5, -40, 0);
    arrow.closeSubpath();
    QTransform t;
    t.translate(49, 39);
    t.rotate(10);
    const QPainterPath shape = t.map(arrow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kArrow));
    p.drawPath(shape);
    p.setBrush(QColor(kArrowShadow));
    p.drawPath(shape.subtracted(shape.translated(-2.5, -3)));
    p.setBrush(QColor(kArrowLight));
    QPainterPath gleam;
    gleam.addRoundedRect(-37, -8, 20, 2.6, 1.3, 1.3);
    p.drawPath(t.map(gleam));
    p.setBrush(Qt::NoBrush);
    p.setPen(outlinePen(2.8));
    p.drawPath(shape);
    return d;
}

}  // namespace drawdata

// Rupi, the fly of the "flies on the desktop" example: seen from above, head up, with red
// compound eyes, pale wings folded back and six thin legs.

#include <QPainter>
#include <QPainterPath>

#include "figures.h"
#include "picture.h"

namespace drawdata {

namespace {

const QRgb kOutline = qRgb(34, 30, 40);
const QRgb kBody = qRgb(78, 74, 92);
const QRgb kBodyLight = qRgb(128, 124, 146);
const QRgb kEye = qRgb(200, 44, 40);
const QRgb kEyeLight = qRgb(255, 150, 120);
const QRgb kWing = qRgb(226, 228, 240);
const QRgb kWingVein = qRgb(150, 150, 172);

QPainterPath ellipse(QPointF c, double rx, double ry, double degrees = 0) {
    QPainterPath p;
    p.addEllipse(QPointF(0, 0), rx, ry);
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(degrees);
    return t.map(p);
}

}  // namespace

Drawing drawFly(QPointF shift) {
    Drawing d{blankCanvas(38, 40),
              kBackground,
              {kOutline, kBody, kBodyLight, kEye, kEyeLight, kWing, kWingVein}};
    QPainter p(&d.art);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(shift);
    p.translate(1.5, 0.5);
    p.scale(1.15, 1.15);
    const QPen outline(QColor(kOutline), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // Legs first, so that the body covers their roots.
    QPen leg(QColor(kOutline), 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(leg);
    p.setBrush(Qt::NoBrush);
    for (int side : {-1, 1}) {
        QPainterPath legs;
        legs.moveTo(14 + side * 2, 12);
        legs.lineTo(14 + side * 7, 9);
        legs.lineTo(14 + side * 9, 5);
        legs.moveTo(14 + side * 2, 15);
        legs.lineTo(14 + side * 9, 15);
        legs.lineTo(14 + side * 11, 18);
        legs.moveTo(14 + side * 2, 17);
        legs.lineTo(14 + side * 7, 22);
        legs.lineTo(14 + side * 8, 26);
        p.drawPath(legs);
    }

    // Wings, folded back over the abdomen.
    for (int side : {-1, 1}) {
        const QPainterPath wing = ellipse(QPointF(14 + side * 4.6, 20.5), 3.6, 7.2, -side * 22);
        p.setPen(outline);
        p.setBrush(QColor(kWing));
        p.drawPath(wing);
        p.setPen(QPen(QColor(kWingVein), 0.9));
        p.drawLine(QPointF(14 + side * 2.2, 15.5), QPointF(14 + side * 6.4, 25.5));
    }

    // Abdomen peeking out between the wings, thorax, head and eyes.
    p.setPen(outline);
    p.setBrush(QColor(kBody));
    p.drawPath(ellipse(QPointF(14, 21), 2.6, 5.2));
    const QPainterPath thorax = ellipse(QPointF(14, 14.2), 4.4, 3.8);
    p.drawPath(thorax);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kBodyLight));
    p.drawPath(ellipse(QPointF(12.8, 13.2), 1.8, 1.2));
    p.setPen(outline);
    p.setBrush(QColor(kBody));
    p.drawPath(ellipse(QPointF(14, 9.2), 3.4, 2.6));
    p.setBrush(QColor(kEye));
    for (int side : {-1, 1})
        p.drawPath(ellipse(QPointF(14 + side * 3.2, 8.6), 2.5, 2.8, side * 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kEyeLight));
    for (int side : {-1, 1}) p.drawEllipse(QPointF(14 + side * 3.2 - 0.8, 7.6), 0.9, 0.9);
    return d;
}

}  // namespace drawdata

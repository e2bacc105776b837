// Zuna: a round peach-coloured creature with a two-leaf sprout, big eyes, stubby arms and
// feet. Cel shading (one shadow tone, one highlight) keeps the palette small.

#include <QPainter>
#include <QPainterPath>

#include "figures.h"
#include "picture.h"

namespace drawdata {

namespace {

// Paints the whole mascot from back to front on a 120 x 140 canvas: sprout, feet and arms, then
// the body over their inner ends, then the face. drawTamo is the default pose of drawTamoPose,
// which an animation calls once per frame. The small helpers build paths or fill them, and they
// leave their pen and brush set on the shared painter, so each step depends on what the one before
// it left there. Only the right arm and the eyes follow the pose; the other parts keep their
// places.
const QRgb kOutline = qRgb(74, 46, 62);
const QRgb kBody = qRgb(255, 221, 200);
const QRgb kBodyShadow = qRgb(238, 176, 162);
const QRgb kBodyLight = qRgb(255, 244, 234);
const QRgb kCheek = qRgb(255, 150, 160);
const QRgb kEye = qRgb(52, 36, 60);
const QRgb kEyeLow = qRgb(112, 78, 140);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kLeaf = qRgb(126, 198, 96);
const QRgb kLeafDark = qRgb(72, 146, 66);
const QRgb kMouth = qRgb(196, 70, 86);
const QRgb kTongue = qRgb(255, 128, 138);

// The ellipse is built around the origin, so the tilt turns it about its own centre before it is
// moved to c. With y pointing down, positive degrees turn clockwise: the left arm at 35 has its
// lower end swung outwards to the left.
QPainterPath ellipse(QPointF c, double rx, double ry, double degrees = 0) {
    QPainterPath p;
    p.addEllipse(QPointF(0, 0), rx, ry);
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(degrees);
    return t.map(p);
}

QPainterPath leaf(QPointF base, QPointF tip, QPointF upper, QPointF lower) {
    QPainterPath p(base);
    p.quadTo(upper, tip);
    p.quadTo(lower, base);
    p.closeSubpath();
    return p;
}

// The stroke is centred on the path, so half of `width` falls outside the shape: a 3-unit line
// adds 1.5 on each side.
void fillAndOutline(QPainter& p, const QPainterPath& path, QRgb fill, double width) {
    p.setPen(QPen(QColor(kOutline), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(fill));
    p.drawPath(path);
}

// Fills `shape` minus `cut`: a shadow or light crescent inside a part, under its outline.
void fillPart(QPainter& p, const QPainterPath& shape, const QPainterPath& cut, QRgb colour) {
    // The pen stays off after the call, and the body highlights rely on that to get no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(colour));
    p.drawPath(shape.subtracted(cut));
}

}  // namespace

Drawing drawTamo(QPointF shift) {
    return drawTamoPose(shift, TamoPose{});
}

Drawing drawTamoPose(QPointF shift, const TamoPose& pose) {
    // The inks must list every colour used below, because the GIF writer builds its palette from
    // them and the background.
    Drawing d{blankCanvas(120, 140),
              kBackground,
              {kOutline, kBody, kBodyShadow, kBodyLight, kCheek, kEye, kEyeLow, kWhite, kLeaf,
               kLeafDark, kMouth, kTongue}};
    QPainter p(&d.art);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves everything drawn from here on, the pose's arm included, so pose coordinates are given
    // without the shift.
    p.translate(shift);
    const double line = 3.0;

    // Sprout: a short stem and two leaves, behind the body.
    p.setPen(QPen(QColor(kOutline), 7.5, Qt::SolidLine, Qt::RoundCap));
    // Stroked twice along one path: the green line of 3 over the dark one of 7.5 leaves a 2.25
    // border on each side. The lower end at y 46 is hidden by the body, whose top is at y 41.
    QPainterPath stem(QPointF(60, 46));
    stem.quadTo(QPointF(57, 36), QPointF(59, 27));
    p.drawPath(stem);
    p.setPen(QPen(QColor(kLeafDark), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(stem);
    const QPointF base(59, 27);
    const QPainterPath left = leaf(base, QPointF(34, 17), QPointF(42, 4), QPointF(46, 30));
    const QPainterPath right = leaf(base, QPointF(84, 13), QPointF(74, 0), QPointF(76, 28));
    for (const QPainterPath* l : {&left, &right}) {
        fillAndOutline(p, *l, kLeaf, line);
    }
    p.setPen(QPen(QColor(kLeafDark), 1.6, Qt::SolidLine, Qt::RoundCap));
    // The leaves left a green brush set, which would fill the areas enclosed by these open curves.
    p.setBrush(Qt::NoBrush);
    QPainterPath veins(base);
    veins.quadTo(QPointF(46, 20), QPointF(39, 18.5));
    veins.moveTo(base);
    veins.quadTo(QPointF(72, 17), QPointF(79, 14.5));
    p.drawPath(veins);

    // Feet and arms, behind the body.
    for (double x : {40.0, 78.0}) {
        const QPainterPath foot = ellipse(QPointF(x, 121), 13, 8);
        fillAndOutline(p, foot, kBodyShadow, line);
    }
    const QPainterPath armL = ellipse(QPointF(17, 94), 8, 12.5, 35);
    // In the default pose this mirrors the left arm about the body's centre line at x 59: 2 * 59 -
    // 17 = 101, with the opposite tilt.
    const QPainterPath armR = ellipse(pose.arm, 8, 12.5, pose.armDegrees);
    fillAndOutline(p, armL, kBody, line);
    fillAndOutline(p, armR, kBody, line);
    // The offset is added to the centre and is not turned with the arm, so the shadow stays at the
    // lower right whatever the tilt. It covers the inner half of the arm's outline, which is why
    // the outline is drawn again below.
    fillPart(p, armR, ellipse(pose.arm + QPointF(-2, -3), 7, 12, pose.armDegrees), kBodyShadow);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kOutline), line));
    p.drawPath(armR);

    // Body: a soft round mochi, shadow to the lower right, one highlight to the upper left.
    const QPainterPath body = ellipse(QPointF(59, 82), 45, 41);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kBody));
    p.drawPath(body);
    // The cut is the body's own ellipse moved by (-5, -6), which leaves the crescent on the lower
    // right.
    fillPart(p, body, ellipse(QPointF(54, 76), 45, 41), kBodyShadow);
    p.setBrush(QColor(kBodyLight));
    p.drawPath(ellipse(QPointF(37, 58), 10, 6, -35));
    p.drawPath(ellipse(QPointF(50, 51), 3, 2.2, -20));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kOutline), line));
    p.drawPath(body);

    // Cheeks.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kCheek));
    p.drawPath(ellipse(QPointF(29, 96), 7.5, 4.5));
    p.drawPath(ellipse(QPointF(89, 96), 7.5, 4.5));

    // Eyes: dark ovals, lighter below, two catch-lights each; shut, two smiling arcs.
    for (double x : {44.0, 74.0}) {
        if (pose.eyesShut) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(kEye), 2.6, Qt::SolidLine, Qt::RoundCap));
            QPainterPath lid(QPointF(x - 7, 83));
            // The curve reaches halfway to its control point, so the lid sags from y 83 to y 86.
            lid.quadTo(QPointF(x, 89), QPointF(x + 7, 83));
            p.drawPath(lid);
            // The open eyes and the mouth's fill below expect no pen; without this the mouth would
            // get the lid's stroke as well.
            p.setPen(Qt::NoPen);
            continue;
        }
        const QPainterPath eye = ellipse(QPointF(x, 82), 7.5, 10.5);
        p.setBrush(QColor(kEye));
        p.drawPath(eye);
        p.setBrush(QColor(kEyeLow));
        // Clipping to the eye keeps the lighter patch inside, as its ellipse reaches down to y
        // 97.5 while the eye ends at 92.5.
        p.drawPath(eye.intersected(ellipse(QPointF(x, 92), 6.5, 5.5)));
        p.setBrush(QColor(kWhite));
        // The offsets are the same for both eyes, not mirrored, so the light seems to come from
        // one side.
        p.drawEllipse(QPointF(x - 2.6, 77.0), 3.3, 3.3);
        p.drawEllipse(QPointF(x + 2.8, 87.5), 1.5, 1.5);
    }

    // A small open smile with a tongue.
    QPainterPath mouth(QPointF(53.5, 93));
    mouth.cubicTo(QPointF(54.5, 101.5), QPointF(63.5, 101.5), QPointF(64.5, 93));
    // Returns to the starting corner with a slight dip, to y 93.75, which closes the shape for the
    // fill and for clipping the tongue.
    mouth.quadTo(QPointF(59, 94.5), QPointF(53.5, 93));
    p.setBrush(QColor(kMouth));
    p.drawPath(mouth);
    p.setBrush(QColor(kTongue));
    p.drawPath(mouth.intersected(ellipse(QPointF(59, 100), 4.2, 3.2)));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kOutline), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The outline comes last, over the edges of both the mouth and the tongue.
    p.drawPath(mouth);
    return d;
}

}  // namespace drawdata

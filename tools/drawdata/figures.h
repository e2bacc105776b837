#pragma once
// The figures shipped with zuna, each drawn with antialiasing on a transparent canvas.
// `shift` moves a figure within its picture, for where the outline walk needs it.

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <vector>

namespace drawdata {

struct Drawing {
    QImage art;
    QRgb background;         // fills the picture around the figure, used by no ink
    std::vector<QRgb> inks;  // the colours the figure is drawn with
};

// The colour behind every shipped GIF: a clear sky blue that no figure uses.
inline constexpr QRgb kBackground = 0xFF9CCFEA;

Drawing drawTamo(QPointF shift);

// Zuna in a pose of its animation: where its right arm is (centre and tilt), and whether its
// eyes are shut. The default pose is Tamo.gif's.
struct TamoPose {
    QPointF arm{101, 94};
    double armDegrees = -35;
    bool eyesShut = false;
};
Drawing drawTamoPose(QPointF shift, const TamoPose& pose);
Drawing drawPointerHand(QPointF shift);
Drawing drawPointerArrow(QPointF shift);
Drawing drawFly(QPointF shift);

// The mascot's face on transparent, for the window icons, at size x size pixels.
QImage drawIcon(int size);
// The 12 x 15 version picture of the settings dialog.
QImage drawVersionTag();

}  // namespace drawdata

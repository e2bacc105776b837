// zuna-drawdata OUTDIR: draws zuna's shipped pictures into OUTDIR (run by hand; the results
// are committed in data/).

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <functional>
#include <string>

#include "figures.h"
#include "picture.h"

namespace {

using drawdata::Drawing;
namespace gif = zuna::gif;

// Shipped GIFs keep this much background at the right and bottom: the mascot window shows
// the picture from its frame width on and so cuts off the last four columns and rows.
constexpr int kMargin = 6;

// Draws the figure, nudged by a pixel or two where the outline walk would close too early,
// and writes it; false when no nudge gives a good outline.
bool writeGif(const QString& dir, const char* name, const std::function<Drawing(QPointF)>& draw) {
    static const QPointF nudges[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {-1, 0}};
    for (QPointF nudge : nudges) {
        const Drawing d = draw(nudge);
        const gif::Image picture =
            drawdata::flatten(d.art, drawdata::blendedPalette(d.background, d.inks));
        const drawdata::OutlineCheck check = drawdata::checkOutline(picture, kMargin);
        if (!check.ok) {
            std::printf("%s nudged (%g, %g): %s\n", name, nudge.x(), nudge.y(),
                        check.problem.c_str());
            continue;
        }
        const std::string path = (dir + "/" + name).toStdString();
        if (!gif::WriteFile(path, picture)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("%s: %dx%d, %zu colours, nudged (%g, %g), outline of %d vertices\n", name,
                    picture.screenWidth, picture.screenHeight, picture.palette.size(), nudge.x(),
                    nudge.y(), check.vertices);
        return true;
    }
    std::fprintf(stderr, "%s: no placement gives a usable outline\n", name);
    return false;
}

bool writePng(const QString& path, const QImage& image) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zuna-drawdata OUTDIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir + "/icons")) {
        std::fprintf(stderr, "cannot make %s/icons\n", argv[1]);
        return 1;
    }
    bool ok = writeGif(dir, "Tamo.gif", drawdata::drawTamo);
    ok = writeGif(dir, "Pointer1.gif", drawdata::drawPointerHand) && ok;
    ok = writeGif(dir, "Pointer3.gif", drawdata::drawPointerArrow) && ok;
    ok = writeGif(dir, "Rupi.gif", drawdata::drawFly) && ok;
    for (int size : {16, 32, 48, 64, 128, 256})
        ok =
            writePng(dir + QString("/icons/zuna-%1.png").arg(size), drawdata::drawIcon(size)) && ok;
    ok = writePng(dir + "/han.png", drawdata::drawVersionTag()) && ok;
    return ok ? 0 : 1;
}

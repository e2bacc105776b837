// zuna-drawdata OUTDIR: draws zuna's shipped pictures into OUTDIR (run by hand; the results
// are committed in data/).

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

// One frame of an animation: a pose and how long it shows, in hundredths of a second.
struct Pose {
    drawdata::TamoPose pose;
    int delayCs;
};

// Draws every pose with one palette and one nudge, so that the body stays where it is from
// frame to frame, and writes them as one looping GIF; false when no nudge gives every frame
// a good outline.
bool writeAnimation(const QString& dir, const char* name, const std::vector<Pose>& poses) {
    static const QPointF nudges[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {-1, 0}};
    for (QPointF nudge : nudges) {
        gif::Image animation;
        std::string problem;
        std::vector<int> vertices;
        for (const Pose& pose : poses) {
            const Drawing d = drawdata::drawTamoPose(nudge, pose.pose);
            gif::Image frame =
                drawdata::flatten(d.art, drawdata::blendedPalette(d.background, d.inks));
            const drawdata::OutlineCheck check = drawdata::checkOutline(frame, kMargin);
            if (!check.ok) {
                problem = check.problem;
                break;
            }
            vertices.push_back(check.vertices);
            if (animation.frames.empty()) {
                animation = frame;
                animation.frames.clear();
                animation.loop = true;
            }
            frame.frames[0].delayCs = pose.delayCs;
            animation.frames.push_back(std::move(frame.frames[0]));
        }
        if (!problem.empty()) {
            std::printf("%s nudged (%g, %g): %s\n", name, nudge.x(), nudge.y(), problem.c_str());
            continue;
        }
        const std::string path = (dir + "/" + name).toStdString();
        if (!gif::WriteFile(path, animation)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("%s: %dx%d, %zu frames, nudged (%g, %g), outlines of", name,
                    animation.screenWidth, animation.screenHeight, animation.frames.size(),
                    nudge.x(), nudge.y());
        for (int v : vertices) std::printf(" %d", v);
        std::printf(" vertices\n");
        return true;
    }
    std::fprintf(stderr, "%s: no placement gives every frame a usable outline\n", name);
    return false;
}

// Zuna waves its right arm, and blinks between two waves.
std::vector<Pose> wavePoses() {
    using drawdata::TamoPose;
    const TamoPose rest;
    const TamoPose half{{99, 80}, -65, false};
    const TamoPose up{{102, 57}, 20, false};
    const TamoPose over{{97, 54}, -10, false};
    TamoPose blink = rest;
    blink.eyesShut = true;
    return {{rest, 120}, {half, 12}, {up, 15},    {over, 15},  {up, 15},  {over, 15},
            {up, 15},    {half, 12}, {rest, 100}, {blink, 12}, {rest, 60}};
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
    ok = writeAnimation(dir, "TamoWave.gif", wavePoses()) && ok;
    ok = writeGif(dir, "Pointer1.gif", drawdata::drawPointerHand) && ok;
    ok = writeGif(dir, "Pointer3.gif", drawdata::drawPointerArrow) && ok;
    ok = writeGif(dir, "Rupi.gif", drawdata::drawFly) && ok;
    for (int size : {16, 32, 48, 64, 128, 256})
        ok =
            writePng(dir + QString("/icons/zuna-%1.png").arg(size), drawdata::drawIcon(size)) && ok;
    ok = writePng(dir + "/han.png", drawdata::drawVersionTag()) && ok;
    return ok ? 0 : 1;
}

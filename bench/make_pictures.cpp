// Writes the pictures the benchmarks show: zuna-bench-pictures OUTDIR
//   fig1024.png      1024 x 1024, the figure on a transparent background (zuna and xteddy)
//   photo1920.jpg    1920 x 1080 JPEG, the figure on white, as a camera picture would come
//   figure512.gif    512 x 512 GIF, the figure on white
//   switch/          GIFs of different sizes for switching at every tick
//   anim256.gif      30 frames of 256 x 256, the figure with a bump going round it, 100 ms each
//   anim120x140.gif  10 frames of 120 x 140, the same at the mascot's size: 10 frames a second
//   big5790.png      5790 x 5790, the figure on a transparent background (memory figures)
//   big5790-palette.png  the same figure on white, with a colour table
//   bigswitch/       two 5790-pixel GIFs for switching between large pictures

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "figures.h"
#include "gifwriter/gif_writer.h"

namespace {

// The octagon figure of the outline benchmark, with a face, fitted into w x h.
QImage Figure(int w, int h, bool transparent) {
    const int n = std::min(w, h);
    QImage square = zuna::bench::DrawFigure(zuna::bench::Figure::Blob, n);
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(transparent ? Qt::transparent : Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (square.pixel(x, y) != white) img.setPixel(x + (w - n) / 2, y, square.pixel(x, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(QPoint(w / 2 - n / 6, n / 2), n / 20, n / 14);
    p.drawEllipse(QPoint(w / 2 + n / 6, n / 2), n / 20, n / 14);
    return img;
}

// The frames of an animation: the figure with a bump that goes round it, so that every
// frame has an outline of its own.
std::vector<QImage> Frames(int w, int h, int count) {
    std::vector<QImage> out;
    for (int k = 0; k < count; ++k) {
        QImage img = Figure(w, h, false);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        const double angle = 2 * 3.14159265 * k / count;
        const int n = std::min(w, h);
        const QPoint c(w / 2 + static_cast<int>(n * 0.36 * std::cos(angle)),
                       n / 2 + static_cast<int>(n * 0.36 * std::sin(angle)));
        p.drawEllipse(c, n / 10, n / 10);
        out.push_back(img);
    }
    return out;
}

// One palette for every frame, whole-picture frames, looping for ever.
bool WriteAnimatedGif(const std::vector<QImage>& frames, int delayCs, const std::string& path) {
    zuna::gif::Image g;
    g.screenWidth = frames[0].width();
    g.screenHeight = frames[0].height();
    g.loop = true;
    for (const QImage& img : frames) {
        zuna::gif::Frame f;
        f.width = img.width();
        f.height = img.height();
        f.delayCs = delayCs;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const uint32_t rgb = img.pixel(x, y) & 0xFFFFFFu;
                std::size_t k = 0;
                while (k < g.palette.size() && g.palette[k] != rgb) ++k;
                if (k == g.palette.size()) {
                    if (g.palette.size() == 256) return false;
                    g.palette.push_back(rgb);
                }
                f.indices.push_back(static_cast<uint8_t>(k));
            }
        g.frames.push_back(std::move(f));
    }
    while (g.palette.size() < 4) g.palette.push_back(0);
    return zuna::gif::WriteFile(path, g);
}

bool WriteGif(const QImage& img, const std::string& path) {
    zuna::gif::Image g;
    g.screenWidth = img.width();
    g.screenHeight = img.height();
    zuna::gif::Frame f;
    f.width = img.width();
    f.height = img.height();
    f.indices.reserve(static_cast<std::size_t>(f.width) * f.height);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const uint32_t rgb = img.pixel(x, y) & 0xFFFFFFu;
            std::size_t k = 0;
            while (k < g.palette.size() && g.palette[k] != rgb) ++k;
            if (k == g.palette.size()) {
                if (g.palette.size() == 256) return false;
                g.palette.push_back(rgb);
            }
            f.indices.push_back(static_cast<uint8_t>(k));
        }
    }
    while (g.palette.size() < 4) g.palette.push_back(0);
    g.frames.push_back(std::move(f));
    return zuna::gif::WriteFile(path, g);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zuna-bench-pictures OUTDIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out + "/switch");
    bool ok = Figure(1024, 1024, true).save(out + "/fig1024.png");
    ok = Figure(1920, 1080, false)
             .convertToFormat(QImage::Format_RGB32)
             .save(out + "/photo1920.jpg", "JPEG", 90) &&
         ok;
    ok = WriteGif(Figure(512, 512, false), (out + "/figure512.gif").toStdString()) && ok;
    for (int n : {200, 320, 512})
        ok = WriteGif(Figure(n, n, false),
                      (out + "/switch/figure" + QString::number(n) + ".gif").toStdString()) &&
             ok;
    ok = WriteAnimatedGif(Frames(256, 256, 30), 10, (out + "/anim256.gif").toStdString()) && ok;
    ok = WriteAnimatedGif(Frames(120, 140, 10), 10, (out + "/anim120x140.gif").toStdString()) && ok;
    // The largest square the loader decodes at four bytes a pixel: its allocation limit is
    // 128 MiB.
    const QImage big = Figure(5790, 5790, true);
    const QImage opaque = Figure(5790, 5790, false);
    ok = big.save(out + "/big5790.png") && ok;
    ok = opaque.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
             .save(out + "/big5790-palette.png") &&
         ok;
    QDir().mkpath(out + "/bigswitch");
    ok = WriteGif(opaque, (out + "/bigswitch/a.gif").toStdString()) && ok;
    ok = WriteGif(opaque.copy(0, 0, 5790, 5780), (out + "/bigswitch/b.gif").toStdString()) && ok;
    if (!ok) {
        std::fprintf(stderr, "zuna-bench-pictures: could not write the pictures into %s\n",
                     argv[1]);
        return 1;
    }
    return 0;
}

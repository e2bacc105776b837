// Traces a picture as the mascot does and prints the window region it should get, for the
// end-to-end tests: zuna-test-trace PICTURE [FRAME] (FRAME counts from 0, as the toolkit
// composes the frames of an animated picture; the first by default). Output: "size W H" (the
// picture), "window W H", "outcome NAME", "count N", then one "rect X Y W H" per rectangle of the
// region, in window coordinates (the polygon filled by the winding rule, cut to the window
// rectangle).

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "trace/trace.h"

namespace {

// The mascot's frame and caption as the test display reports them.
constexpr int16_t kBorder = 4;
constexpr int16_t kCaption = 18;

const char* OutcomeName(zuna::TraceOutcome o) {
    switch (o) {
        case zuna::TraceOutcome::Polygon:
            return "Polygon";
        case zuna::TraceOutcome::Rectangle:
            return "Rectangle";
        case zuna::TraceOutcome::BackgroundUndecided:
            return "BackgroundUndecided";
        case zuna::TraceOutcome::Failure1:
            return "Failure1";
        case zuna::TraceOutcome::Failure2:
            return "Failure2";
        case zuna::TraceOutcome::TooSmall:
            return "TooSmall";
        case zuna::TraceOutcome::InvalidGrid:
            return "InvalidGrid";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zuna-test-trace PICTURE [FRAME]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "zuna-test-trace: cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray data = file.readAll();
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    QImage img = reader.read();
    for (int frame = argc == 3 ? std::atoi(argv[2]) : 0; frame > 0 && !img.isNull(); --frame)
        img = reader.read();
    if (img.isNull()) {
        std::fprintf(stderr, "zuna-test-trace: not a picture: %s\n", argv[1]);
        return 1;
    }

    // Transparent pixels show the window's white, as on the mascot.
    QImage shown(img.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        QPainter p(&shown);
        p.drawImage(0, 0, img);
    }
    const int w = shown.width(), h = shown.height();
    std::vector<uint32_t> colours(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < w; ++x)
            colours[static_cast<std::size_t>(y) * w + x] =
                static_cast<uint32_t>(qRed(row[x]) | (qGreen(row[x]) << 8) | (qBlue(row[x]) << 16));
    }
    zuna::PixelView view;
    view.width = w;
    view.height = h;
    view.bits = colours.data();
    view.stride = w;

    zuna::VertexArray vertices;
    const zuna::TraceResult r = zuna::TraceOutline(w - 1, h - 1, view, kBorder, kCaption, vertices);
    std::printf("size %d %d\n", w, h);
    std::printf("window %d %d\n", w, kCaption + h);
    std::printf("outcome %s\n", OutcomeName(r.outcome));
    std::printf("count %d\n", r.count);
    if (r.outcome == zuna::TraceOutcome::Polygon || r.outcome == zuna::TraceOutcome::Rectangle) {
        QPolygon poly;
        for (int i = 0; i < r.count; ++i) poly << QPoint(vertices[i].x, vertices[i].y);
        const QRegion region = QRegion(poly, Qt::WindingFill) & QRect(0, 0, w, kCaption + h);
        for (const QRect& rect : region)
            std::printf("rect %d %d %d %d\n", rect.x(), rect.y(), rect.width(), rect.height());
    }
    return 0;
}

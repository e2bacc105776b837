/*
 * Builds a limited palette, reduces an antialiased drawing to a single-frame indexed picture, and
 * checks that the picture's silhouette can be traced. Palette index 0 ties the first two steps
 * together: blendedPalette puts the background there, and flatten gives it to uncovered pixels but
 * not to figure pixels. checkOutline does not rely on that index; it works out the background from
 * the corners, then runs the tracer on the pixels turned back into colours.
 */
#include "picture.h"

#include <algorithm>
#include <limits>
#include <string>

#include "trace/trace.h"

namespace drawdata {

namespace {

QRgb mix(QRgb a, QRgb b, double t) {
    // Adding 0.5 before the cast rounds to nearest, as channels are not negative: 74 to 255 at 1/3
    // gives 134.83, so 134.
    auto ch = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return qRgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
}

int distance(QRgb a, QRgb b) {
    // Weighted so that the eye's stronger green sensitivity counts.
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    // Left squared, since only the order of distances matters; the largest value, 585225, fits an
    // int.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

QImage blankCanvas(int width, int height) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage does not initialise its pixels, so without the fill the drawing would lie on garbage.
    img.fill(Qt::transparent);
    return img;
}

std::vector<QRgb> blendedPalette(QRgb background, const std::vector<QRgb>& inks) {
    std::vector<QRgb> palette{background & 0xFFFFFF};
    auto add = [&palette](QRgb c) {
        // mix returns opaque colours, so the alpha byte has to go before the search or equal
        // colours would look different.
        c &= 0xFFFFFF;
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    };
    for (QRgb c : inks) add(c);
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (std::size_t j = i + 1; j < inks.size(); ++j) {
            add(mix(inks[i], inks[j], 1.0 / 3));
            add(mix(inks[i], inks[j], 2.0 / 3));
        }
    // n inks give at most 1 + n * n entries: 5 give 26, but 16 give 257. The pure inks were added
    // before the blends, so with 16 inks it is the last blend that is cut.
    palette.resize(std::min<std::size_t>(palette.size(), 256));
    return palette;
}

gif::Image flatten(const QImage& art, const std::vector<QRgb>& palette) {
    gif::Image out;
    out.screenWidth = art.width();
    out.screenHeight = art.height();
    for (QRgb c : palette) out.palette.push_back(c & 0xFFFFFF);
    gif::Frame frame;
    frame.width = art.width();
    frame.height = art.height();
    frame.indices.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
    // Undoes the premultiplication, so a half-covered edge pixel is matched by its own colour and
    // not by a darkened one.
    const QImage argb = art.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) < 128) continue;
            int best = 1, bestDist = std::numeric_limits<int>::max();
            // Starts at 1 so that a figure pixel close to the background colour still stays
            // figure. On a tie the lower index wins.
            for (std::size_t i = 1; i < palette.size(); ++i) {
                const int d = distance(row[x], palette[i]);
                if (d < bestDist) {
                    bestDist = d;
                    best = static_cast<int>(i);
                }
            }
            frame.indices[static_cast<std::size_t>(y) * frame.width + x] =
                static_cast<uint8_t>(best);
        }
    }
    out.frames.push_back(std::move(frame));
    return out;
}

OutlineCheck checkOutline(const gif::Image& picture, int margin) {
    OutlineCheck r;
    const gif::Frame& f = picture.frames.at(0);
    const int w = f.width, h = f.height;
    auto at = [&](int x, int y) { return f.indices[static_cast<std::size_t>(y) * w + x]; };
    const int tl = at(0, 0), tr = at(w - 1, 0), br = at(w - 1, h - 1), bl = at(0, h - 1);
    if (!(tl == tr || br == bl || tl == br)) {
        r.problem = "the corners decide no background";
        return r;
    }
    // With corners tl = 0, tr = 0, br = 3 the right side disagrees, so the top left corner decides
    // and bg is 0.
    const int bg = tr == br ? tr : tl;
    int right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) != bg) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    // With w = 60 and a margin of 6, column 53 passes and column 54 fails. A picture without
    // figure pixels leaves both at -1 and is left to the tracer.
    if (right >= w - margin || bottom >= h - margin) {
        r.problem = "the figure reaches column " + std::to_string(right) + ", row " +
                    std::to_string(bottom) + ": inside the right or bottom margin";
        return r;
    }
    // Colours as the mascot reads them from its picture child: 0x00BBGGRR.
    std::vector<uint32_t> bits(f.indices.size());
    // Swaps red and blue: 0x4A2E3E becomes 0x3E2E4A. Indices must lie within the palette, as the
    // lookup is unchecked. The view below points into bits, which must therefore outlive the
    // trace.
    for (std::size_t i = 0; i < bits.size(); ++i) {
        const uint32_t rgb = picture.palette[f.indices[i]];
        bits[i] = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    }
    const zuna::PixelView view{w, h, bits.data(), w};
    zuna::VertexArray vertices{};
    const zuna::TraceResult t = zuna::TraceOutline(w - 1, h - 1, view, 4, 18, vertices);
    r.vertices = t.count;
    // A polygon alone is not enough: one flagged as too complex also fails, and the switch then
    // supplies its message.
    r.ok = t.outcome == zuna::TraceOutcome::Polygon && !t.tooComplex;
    switch (t.outcome) {
        case zuna::TraceOutcome::Polygon:
            if (t.tooComplex) r.problem = "outline too complex";
            break;
        case zuna::TraceOutcome::TooSmall:
            r.problem = "outline too small";
            break;
        case zuna::TraceOutcome::Failure1:
        case zuna::TraceOutcome::Rectangle:
            r.problem = "the diagonal from (0, 0) misses the figure";
            break;
        case zuna::TraceOutcome::Failure2:
            r.problem = "a lone pixel on the diagonal";
            break;
        default:
            r.problem = "the picture cannot be traced";
            break;
    }
    return r;
}

}  // namespace drawdata

#include "picture.h"

#include <algorithm>
#include <limits>
#include <string>

namespace drawdata {

namespace {

QRgb mix(QRgb a, QRgb b, double t) {
    auto ch = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return qRgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
}

int distance(QRgb a, QRgb b) {
    // Weighted so that the eye's stronger green sensitivity counts.
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

QImage blankCanvas(int width, int height) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

std::vector<QRgb> blendedPalette(QRgb background, const std::vector<QRgb>& inks) {
    std::vector<QRgb> palette{background & 0xFFFFFF};
    auto add = [&palette](QRgb c) {
        c &= 0xFFFFFF;
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    };
    for (QRgb c : inks) add(c);
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (std::size_t j = i + 1; j < inks.size(); ++j) {
            add(mix(inks[i], inks[j], 1.0 / 3));
            add(mix(inks[i], inks[j], 2.0 / 3));
        }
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
    const QImage argb = art.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) < 128) continue;
            int best = 1, bestDist = std::numeric_limits<int>::max();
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
    const int bg = tr == br ? tr : tl;
    int right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) != bg) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right >= w - margin || bottom >= h - margin) {
        r.problem = "the figure reaches column " + std::to_string(right) + ", row " +
                    std::to_string(bottom) + ": inside the right or bottom margin";
        return r;
    }
    int sx = 0, sy = 0;
    while (at(sx, sy) == bg) {
        if (sx == w - 1 || sy == h - 1) {
            r.problem = "the diagonal from (0, 0) misses the figure";
            return r;
        }
        ++sx;
        ++sy;
    }
    static const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static const int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    int cx = sx, cy = sy, d = 3, vertices = 1;
    do {
        int t = (d + 5) % 8, k = 0;
        for (; k < 8; ++k, t = (t + 1) % 8) {
            const int nx = cx + dx[t], ny = cy + dy[t];
            if (nx >= 0 && ny >= 0 && nx < w && ny < h && at(nx, ny) != bg) {
                cx = nx;
                cy = ny;
                break;
            }
        }
        if (k == 8) {
            r.problem = "a lone pixel on the diagonal";
            return r;
        }
        if (t != d) ++vertices;
        d = t;
    } while ((cx != sx || cy != sy) && vertices < 1001);
    r.vertices = vertices;
    r.ok = vertices > 5 && vertices < 1001;
    if (!r.ok) r.problem = vertices <= 5 ? "outline too small" : "outline too complex";
    return r;
}

}  // namespace drawdata

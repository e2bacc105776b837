// The pictures shipped beside the executable, checked the way the mascot will use them.

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <set>
#include <string>
#include <vector>

#include "trace/trace.h"

namespace {

const std::string kDataDir = ZUNA_DATA_DIR;

constexpr int16_t kBdrW = 4;
constexpr int16_t kCapH = 18;
// The window shows the picture from the frame width on, so its last columns and rows are cut
// off; the figure keeps clear of them.
constexpr int kMargin = 6;

// The picture as the mascot's picture child reports it: 0x00BBGGRR, red in the low byte.
struct Grid {
    int width = 0, height = 0;
    std::vector<uint32_t> bits;
    uint32_t at(int x, int y) const { return bits[static_cast<std::size_t>(y) * width + x]; }
    zuna::PixelView view() const { return {width, height, bits.data(), width}; }
};

Grid load(const QImage& image) {
    Grid g;
    g.width = image.width();
    g.height = image.height();
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const QRgb c = image.pixel(x, y);
            g.bits.push_back(static_cast<uint32_t>(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16));
        }
    return g;
}

int luminance(uint32_t bgr) {
    const int r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
    return (299 * r + 587 * g + 114 * b) / 1000;
}

struct Shipped {
    const char* file;
    int minSize, maxSize;  // the picture's height (the mascot) or larger side (the others)
};

class ShippedGif : public ::testing::TestWithParam<Shipped> {
protected:
    void SetUp() override {
        image_ = QImage(QString::fromStdString(kDataDir + "/" + GetParam().file));
        ASSERT_FALSE(image_.isNull()) << "cannot read " << GetParam().file;
        grid_ = load(image_);
    }
    QImage image_;
    Grid grid_;
};

TEST_P(ShippedGif, OutlineIsAPolygonOfMoreThanFiveVertices) {
    zuna::VertexArray vertices{};
    const zuna::TraceResult r =
        zuna::TraceOutline(grid_.width - 1, grid_.height - 1, grid_.view(), kBdrW, kCapH, vertices);
    ASSERT_EQ(r.outcome, zuna::TraceOutcome::Polygon);
    EXPECT_GT(r.count, 5);
    EXPECT_FALSE(r.tooComplex);
    EXPECT_EQ(static_cast<uint32_t>(r.background), grid_.at(0, 0));
}

TEST_P(ShippedGif, OneOpaqueBackgroundInAllCornersAndMargins) {
    EXPECT_FALSE(image_.hasAlphaChannel()) << "no GIF transparency: it would read as window colour";
    const uint32_t bg = grid_.at(0, 0);
    EXPECT_NE(bg, 0u) << "a black top-left corner stands for the rectangle window";
    EXPECT_EQ(grid_.at(grid_.width - 1, 0), bg);
    EXPECT_EQ(grid_.at(0, grid_.height - 1), bg);
    EXPECT_EQ(grid_.at(grid_.width - 1, grid_.height - 1), bg);
    for (int y = 0; y < grid_.height; ++y)
        for (int x = 0; x < grid_.width; ++x)
            if (x >= grid_.width - kMargin || y >= grid_.height - kMargin) {
                ASSERT_EQ(grid_.at(x, y), bg)
                    << "figure in the cut-off margin at " << x << "," << y;
            }
}

// A hard silhouette: every figure pixel next to the background is part of the dark outline,
// not a pale blend of figure and background that would show as a fringe.
TEST_P(ShippedGif, SilhouetteEdgeIsDarkOutline) {
    const uint32_t bg = grid_.at(0, 0);
    int fringe = 0;
    for (int y = 1; y + 1 < grid_.height; ++y)
        for (int x = 1; x + 1 < grid_.width; ++x) {
            if (grid_.at(x, y) == bg) continue;
            const bool edge = grid_.at(x - 1, y) == bg || grid_.at(x + 1, y) == bg ||
                              grid_.at(x, y - 1) == bg || grid_.at(x, y + 1) == bg;
            if (edge && luminance(grid_.at(x, y)) > 110 && fringe++ < 5)
                ADD_FAILURE() << "pale edge pixel at " << x << "," << y;
        }
    EXPECT_EQ(fringe, 0);
}

TEST_P(ShippedGif, SizeSuitsItsUse) {
    const int size = std::string(GetParam().file) == "Tamo.gif"
                         ? grid_.height
                         : std::max(grid_.width, grid_.height);
    EXPECT_GE(size, GetParam().minSize);
    EXPECT_LE(size, GetParam().maxSize);
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedGif,
                         ::testing::Values(Shipped{"Tamo.gif", 100, 160},
                                           Shipped{"TamoWave.gif", 100, 160},
                                           Shipped{"Pointer1.gif", 40, 64},
                                           Shipped{"Pointer3.gif", 40, 64},
                                           Shipped{"Rupi.gif", 24, 40}),
                         [](const auto& i) {
                             std::string n = i.param.file;
                             return n.substr(0, n.find('.'));
                         });

// The pointers point right with their tip in the lowest visible row, near the right: the
// lowest figure pixel lies in the right part of the picture.
TEST(ShippedPointers, TipIsLowAtTheRight) {
    for (const char* file : {"Pointer1.gif", "Pointer3.gif"}) {
        SCOPED_TRACE(file);
        const Grid g = load(QImage(QString::fromStdString(kDataDir + "/" + file)));
        ASSERT_GT(g.width, 0);
        const uint32_t bg = g.at(0, 0);
        int lowest = -1, lowestX = 0, rightmost = -1;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.at(x, y) != bg) {
                    if (y >= lowest) {
                        lowest = y;
                        lowestX = x;
                    }
                    rightmost = std::max(rightmost, x);
                }
        EXPECT_GE(lowest, g.height - kMargin - 3);
        EXPECT_GE(rightmost, g.width - kMargin - 3);
        EXPECT_GT(lowestX, g.width * 2 / 3);
        // The tip itself, the figure's right end, reaches down to the lowest row: a pointer
        // whose tip stood higher would point at the line above the one it is placed on.
        int tipBottom = -1;
        for (int y = 0; y < g.height; ++y)
            if (g.at(rightmost, y) != bg) tipBottom = y;
        EXPECT_GE(tipBottom, lowest - 2);
    }
}

// The explanation display's pointer and the usage examples' pictures are still pictures, one
// frame each: with the key animate on they show as they are and never animate.
TEST(ShippedPointers, AreStillPictures) {
    for (const char* file : {"Pointer1.gif", "Pointer3.gif", "Rupi.gif"}) {
        QImageReader reader(QString::fromStdString(kDataDir + "/" + file));
        EXPECT_EQ(reader.imageCount(), 1) << file;
    }
}

// The animated example: every frame, as the toolkit composes it, traces to a polygon of its
// own, inside the margins, and the animation loops for ever from the still figure.
TEST(ShippedAnimation, EveryFrameTracesAndTheOutlinesDiffer) {
    QImageReader reader(QString::fromStdString(kDataDir + "/TamoWave.gif"));
    EXPECT_EQ(reader.loopCount(), -1);
    const int count = reader.imageCount();
    EXPECT_GE(count, 4);
    std::set<std::vector<std::pair<int32_t, int32_t>>> outlines;
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        const QImage frame = reader.read();
        ASSERT_FALSE(frame.isNull());
        EXPECT_GT(reader.nextImageDelay(), 10);
        const Grid g = load(frame);
        if (k == 0) {
            const Grid still = load(QImage(QString::fromStdString(kDataDir + "/Tamo.gif")));
            EXPECT_EQ(g.bits, still.bits) << "the animation starts from the still figure";
        }
        const uint32_t bg = g.at(0, 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = g.width - kMargin; x < g.width; ++x) ASSERT_EQ(g.at(x, y), bg);
        zuna::VertexArray v{};
        const zuna::TraceResult r =
            zuna::TraceOutline(g.width - 1, g.height - 1, g.view(), kBdrW, kCapH, v);
        ASSERT_EQ(r.outcome, zuna::TraceOutcome::Polygon);
        EXPECT_FALSE(r.tooComplex);
        std::vector<std::pair<int32_t, int32_t>> outline;
        for (int i = 0; i < r.count; ++i) outline.emplace_back(v[i].x, v[i].y);
        outlines.insert(outline);
    }
    EXPECT_GE(outlines.size(), 3u);
}

struct Png {
    const char* file;
    int width, height;
};

TEST(ShippedPngs, IconsAndVersionPictureHaveTheirSizesAndAlpha) {
    for (const Png& p : {Png{"icons/zuna-16.png", 16, 16}, Png{"icons/zuna-32.png", 32, 32},
                         Png{"icons/zuna-48.png", 48, 48}, Png{"icons/zuna-64.png", 64, 64},
                         Png{"icons/zuna-128.png", 128, 128}, Png{"icons/zuna-256.png", 256, 256},
                         Png{"han.png", 12, 15}}) {
        SCOPED_TRACE(p.file);
        const QImage img(QString::fromStdString(kDataDir + "/" + p.file));
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), p.width);
        EXPECT_EQ(img.height(), p.height);
        EXPECT_TRUE(img.hasAlphaChannel());
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "the corners stay see-through";
        EXPECT_EQ(qAlpha(img.pixel(p.width / 2, p.height / 2)), 255) << "the face is opaque";
    }
}

}  // namespace

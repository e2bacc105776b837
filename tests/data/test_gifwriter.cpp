/*
 * Checks the GIF encoder by letting Qt's GIF reader decode its output and comparing pixels, delay
 * and loop count with the image that went in. Small images are built in memory from a palette and
 * one index per pixel, encoded to a byte vector and copied to a QByteArray for Qt. The test for
 * comments searches the raw bytes as well, and the refusal test expects an empty vector.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <random>
#include <string>

#include "gifwriter/gif_writer.h"

namespace {

using zuna::gif::Encode;
using zuna::gif::Frame;
using zuna::gif::Image;

// Copies the bytes, so the result stays valid when v is a temporary such as the return value of
// Encode.
QByteArray bytesOf(const std::vector<uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

Image singleFrame(int w, int h, std::vector<uint32_t> palette, std::vector<uint8_t> indices) {
    Image img;
    img.screenWidth = w;
    img.screenHeight = h;
    img.palette = std::move(palette);
    Frame f;
    f.width = w;
    f.height = h;
    f.indices = std::move(indices);
    img.frames.push_back(std::move(f));
    return img;
}

// Every pixel Qt decodes must be the palette colour of its index.
void expectDecodesTo(const Image& img) {
    const std::vector<uint8_t> gif = Encode(img);
    ASSERT_FALSE(gif.empty());
    QImage decoded = QImage::fromData(bytesOf(gif), "GIF");
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.width(), img.screenWidth);
    ASSERT_EQ(decoded.height(), img.screenHeight);
    // Frame 0 alone is compared and is taken to cover the whole screen: x and y serve as frame and
    // as screen coordinates.
    const Frame& f = img.frames[0];
    int mismatches = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            uint32_t want = img.palette[f.indices[static_cast<std::size_t>(y) * f.width + x]];
            // pixel() returns alpha in the top byte; the mask leaves 0xRRGGBB, the palette's
            // layout.
            uint32_t got = decoded.pixel(x, y) & 0xFFFFFF;
            if (got != want && mismatches++ < 5)
                ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << got
                              << ", want " << want;
        }
    EXPECT_EQ(mismatches, 0);
}

std::vector<uint8_t> randomIndices(std::size_t n, int colours, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(0, colours - 1);
    std::vector<uint8_t> v(n);
    for (auto& x : v) x = static_cast<uint8_t>(d(gen));
    return v;
}

struct PixelCase {
    const char* name;
    int width, height, colours;
    bool random;
};

class GifPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(GifPixels, QtDecodesWhatWasWritten) {
    const PixelCase& c = GetParam();
    std::vector<uint32_t> palette;
    // The factor is odd, so modulo 2^24 no two of up to 256 entries coincide and a wrong index
    // shows as a wrong colour: entry 0 is 0x102030, entry 1 is 0x13D225.
    for (int i = 0; i < c.colours; ++i)
        palette.push_back(static_cast<uint32_t>((i * 0x3B1F5u + 0x102030u) & 0xFFFFFF));
    const std::size_t n = static_cast<std::size_t>(c.width) * c.height;
    std::vector<uint8_t> indices(n);
    if (c.random) {
        indices = randomIndices(n, c.colours, 7u + static_cast<unsigned>(n));
    } else {
        // The count runs on across row ends: with 2 colours a width of 500 gives upright stripes,
        // while a width of 7 shifts the pattern by one in the next row.
        for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<uint8_t>(i % c.colours);
    }
    expectDecodesTo(singleFrame(c.width, c.height, palette, indices));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GifPixels,
    ::testing::Values(PixelCase{"OnePixelOneColour", 1, 1, 1, false},
                      PixelCase{"OnePixel256Colours", 1, 1, 256, false},
                      PixelCase{"TwoColoursOddWidth", 7, 3, 2, false},
                      PixelCase{"ThreeColoursPadded", 5, 5, 3, true},
                      PixelCase{"AllOf256", 16, 16, 256, false},
                      // Random 256-colour noise fills the 4096-entry table many times over.
                      PixelCase{"Noise256FillsTable", 300, 200, 256, true},
                      // Few colours: long strings, code sizes from 3 to 12 bits, then clears.
                      PixelCase{"Noise4FillsTable", 400, 300, 4, true},
                      PixelCase{"StripesLongStrings", 500, 400, 2, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(GifWriter, OneColourPictureStaysOneColour) {
    // LZW strings over a single index can grow by one pixel per code, so this reaches very long
    // ones: 1 + 2 + ... + 783 makes 306,936 of the 307,200 pixels.
    expectDecodesTo(singleFrame(640, 480, {0xAACCEE}, std::vector<uint8_t>(640 * 480, 0)));
}

TEST(GifWriter, AnimationLoopsWithDelayAndTransparency) {
    Image img = singleFrame(4, 2, {0xFF0000, 0x00FF00, 0x0000FF}, {0, 1, 2, 0, 1, 2, 0, 1});
    img.loop = true;
    img.frames[0].delayCs = 20;
    Frame second;
    second.width = 2;
    second.height = 1;
    second.left = 2;
    second.top = 1;
    // Lies over (2, 1) and (3, 1), where the first frame holds index 0 (red) and index 1 (green).
    second.indices = {2, 1};
    second.delayCs = 30;
    second.transparentIndex = 1;
    img.frames.push_back(second);

    QByteArray data = bytesOf(Encode(img));
    // The buffer reads from data without owning it, so data must outlive both buffer and reader.
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "GIF");
    ASSERT_TRUE(reader.supportsAnimation());
    EXPECT_EQ(reader.imageCount(), 2);
    EXPECT_EQ(reader.loopCount(), -1);  // Qt's word for "for ever"
    QImage first = reader.read();
    ASSERT_FALSE(first.isNull());
    // The encoder takes hundredths of a second, Qt reports milliseconds: 20 becomes 200.
    EXPECT_EQ(reader.nextImageDelay(), 200);  // the delay after the frame just read
    QImage next = reader.read();
    ASSERT_FALSE(next.isNull());
    // The second frame lies over the first: its blue pixel replaces, its transparent one
    // lets the first frame show through.
    EXPECT_EQ(next.pixel(2, 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(next.pixel(3, 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(next.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST(GifWriter, CommentsComeBeforeTheFirstFrameInSubBlocks) {
    Image img = singleFrame(1, 1, {0x123456}, {0});
    const std::string longComment(300, 'z');
    img.comments = {"hello", longComment};
    const std::vector<uint8_t> gif = Encode(img);
    const QByteArray data = bytesOf(gif);
    // The length 9 is given because the text ends in a zero byte, which a plain C string would
    // lose: three header bytes, five letters, the terminator.
    const qsizetype first = data.indexOf(QByteArray("\x21\xFE\x05hello\x00", 9));
    ASSERT_GE(first, 0);
    // 300 bytes go as 255 + 45.
    QByteArray second("\x21\xFE\xFF");
    second += QByteArray(255, 'z');
    // 0x2D is 45, the length byte of the second sub-block; one such byte can count no further than
    // 255.
    second += '\x2D';
    second += QByteArray(45, 'z');
    second += '\0';
    const qsizetype at = data.indexOf(second);
    ASSERT_GT(at, first);
    ASSERT_LT(at + second.size(), data.size());
    EXPECT_EQ(data[at + second.size()], '\x2C');  // the image descriptor follows
    EXPECT_FALSE(QImage::fromData(data, "GIF").isNull());
}

TEST(GifWriter, RefusesImagesItCannotWrite) {
    // Each bad image differs from this one in a single field, so a refusal can be put down to that
    // field: index 2 with two colours, for instance, or left 1 + width 2 on a screen 2 wide.
    const Image good = singleFrame(2, 2, {0, 0xFFFFFF}, {0, 1, 1, 0});
    ASSERT_FALSE(Encode(good).empty());

    Image noFrames = good;
    noFrames.frames.clear();
    Image noPalette = good;
    noPalette.palette.clear();
    Image bigPalette = good;
    bigPalette.palette.assign(257, 0);
    Image indexBeyond = good;
    indexBeyond.frames[0].indices[3] = 2;
    Image shortIndices = good;
    shortIndices.frames[0].indices.pop_back();
    Image offScreen = good;
    offScreen.frames[0].left = 1;
    Image badTransparent = good;
    badTransparent.frames[0].transparentIndex = 2;
    for (const Image* bad : {&noFrames, &noPalette, &bigPalette, &indexBeyond, &shortIndices,
                             &offScreen, &badTransparent})
        EXPECT_TRUE(Encode(*bad).empty());
    EXPECT_FALSE(zuna::gif::WriteFile("/nonexistent-folder/x.gif", good));
}

}  // namespace

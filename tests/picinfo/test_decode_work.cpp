// The decoder's work counted from the bytes it is fed: a GIF's images by the pixels their codes
// give, a JPEG's segments anywhere up to the end of the image; where the limits are passed,
// and that the count is the same however the bytes come.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gifwriter/gif_writer.h"
#include "picinfo/decode_work.h"
#include "picinfo_fixtures.h"

namespace zuna {
namespace {

using test::Bytes;

// ---- GIF fixtures --------------------------------------------------------------------------

gif::Frame Frame(int w, int h, int left = 0, int top = 0) {
    gif::Frame f;
    f.width = w;
    f.height = h;
    f.left = left;
    f.top = top;
    f.delayCs = 10;
    f.indices.resize(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < f.indices.size(); ++i) f.indices[i] = static_cast<uint8_t>(i % 3);
    return f;
}

Bytes Gif(int screenW, int screenH, std::vector<gif::Frame> frames) {
    gif::Image image;
    image.screenWidth = screenW;
    image.screenHeight = screenH;
    image.palette = {0xFFFFFF, 0x000000, 0xC81E5A};
    image.frames = std::move(frames);
    image.loop = true;
    Bytes b;
    b.data = gif::Encode(image);
    return b;
}

// Packs codes of growing width, lowest bit first, as GIF data sub-blocks.
struct Codes {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    void put(int code, int width) {
        bits |= static_cast<uint32_t>(code) << count;
        count += width;
        while (count >= 8) {
            bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    Bytes subBlocks() {
        if (count > 0) bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
        Bytes b;
        for (std::size_t i = 0; i < bytes.size(); i += 255) {
            const std::size_t n = std::min<std::size_t>(255, bytes.size() - i);
            b.u8({static_cast<int>(n)});
            b.data.insert(b.data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                          bytes.begin() + static_cast<std::ptrdiff_t>(i + n));
        }
        return b.u8({0});
    }
};

// An image claiming w x h whose codes give at least `pixels` pixels of colour 0 in as few
// bytes as the code table allows: each code the one being defined (one pixel longer than the
// one before), then, with the table full, the longest again and again. `given` is how many.
Bytes ExpandingImage(int w, int h, int64_t pixels, int64_t* given) {
    Codes c;
    int width = 9, next = 258, top = 512;
    c.put(256, width);
    c.put(0, width);
    int64_t made = 1;
    int length = 1, longest = 1;
    while (made < pixels) {
        if (next < 4096) {
            c.put(next, width);
            made += ++length;
            longest = length;
            if (++next >= top && top < 4096) {
                top *= 2;
                ++width;
            }
        } else {
            c.put(4095, width);
            made += longest;
        }
    }
    c.put(257, width);
    *given = made;
    Bytes b;
    b.u8({0x2C}).le16(0).le16(0).le16(static_cast<uint32_t>(w)).le16(static_cast<uint32_t>(h));
    return b.u8({0, 8}).append(c.subBlocks());
}

// The same GIF with more images inserted before its trailer.
Bytes Before(const Bytes& gifBytes, const Bytes& images) {
    Bytes b;
    b.data.assign(gifBytes.data.begin(), gifBytes.data.end() - 1);
    return b.append(images).u8({0x3B});
}

struct Fed {
    std::vector<int64_t> images;
    bool over = false, finished = false;
    std::size_t accepted = 0;  // bytes accepted before the limits were passed
};

// Feeds the counter the bytes in chunks of `chunk` (0: all at once).
template <typename Work>
Fed FeedAll(Work& w, const Bytes& b, std::size_t chunk = 0) {
    Fed r;
    const std::size_t step = chunk ? chunk : b.data.size();
    for (std::size_t i = 0; i < b.data.size(); i += step) {
        const std::size_t n = std::min(step, b.data.size() - i);
        const std::size_t took = w.feed(b.data.data() + i, n);
        r.accepted += took;
        if (took < n) break;
    }
    r.over = w.overLimits();
    r.finished = w.finished();
    return r;
}

Fed FeedGif(const Bytes& b, int64_t limit = int64_t{1} << 40, std::size_t chunk = 0) {
    GifDecodeWork w(limit);
    Fed r = FeedAll(w, b, chunk);
    r.images = w.images();
    return r;
}

// ---- GIF -----------------------------------------------------------------------------------

TEST(GifDecodeWork, ASoundImageCostsItsOwnPixels) {
    const Fed r =
        FeedGif(Gif(120, 90, {Frame(120, 90), Frame(40, 30, 10, 5), Frame(20, 10, 100, 80)}));
    EXPECT_EQ(r.images, (std::vector<int64_t>{120 * 90, 40 * 30, 20 * 10}));
    EXPECT_TRUE(r.finished);  // the trailer
    EXPECT_FALSE(r.over);
}

TEST(GifDecodeWork, CodesThatRunOnCostWhatTheyGiveWhateverTheImageClaims) {
    const Bytes still = Gif(100, 100, {Frame(100, 100)});
    for (int claimed : {100, 65535}) {
        int64_t given = 0;
        const Bytes b = Before(still, ExpandingImage(claimed, claimed, 50'000'000, &given));
        const Fed r = FeedGif(b);
        ASSERT_EQ(r.images.size(), 2u) << claimed;
        EXPECT_EQ(r.images[1], given) << claimed;
        EXPECT_GT(given / static_cast<int64_t>(b.data.size()), 1000) << "pixels a byte";
    }
}

TEST(GifDecodeWork, DataThatGivesNoPixelsCostsItsBytes) {
    // A hundred thousand clear codes and nothing else.
    Codes c;
    for (int i = 0; i < 100'000; ++i) c.put(256, 9);
    Bytes image;
    image.u8({0x2C}).le16(0).le16(0).le16(4).le16(4).u8({0, 8}).append(c.subBlocks());
    const Fed r = FeedGif(Before(Gif(4, 4, {Frame(4, 4)}), image));
    ASSERT_EQ(r.images.size(), 2u);
    EXPECT_EQ(r.images[1], static_cast<int64_t>(c.bytes.size()));
}

TEST(GifDecodeWork, TheLimitsArePassedInsideTheImageThatPassesThemWhateverTheChunks) {
    const Bytes first = Gif(100, 100, {Frame(100, 100)});
    int64_t given = 0;
    const Bytes b = Before(first, ExpandingImage(100, 100, 100'000'000, &given));
    const Fed whole = FeedGif(b, 64'000'000);
    EXPECT_TRUE(whole.over);
    ASSERT_EQ(whole.images.size(), 2u);
    EXPECT_EQ(whole.images[0], 10'000);
    // The first image reaches the decoder whole; the second is stopped short.
    EXPECT_GT(whole.accepted, first.data.size() - 1);
    EXPECT_LT(whole.accepted, b.data.size());
    EXPECT_GT(whole.images[0] + whole.images[1], 64'000'000);
    for (std::size_t chunk : {1u, 7u, 4096u}) {
        const Fed r = FeedGif(b, 64'000'000, chunk);
        EXPECT_EQ(r.accepted, whole.accepted) << chunk;
        EXPECT_EQ(r.images, whole.images) << chunk;
    }
    // Once over, nothing more is taken.
    GifDecodeWork w(64'000'000);
    FeedAll(w, b);
    const unsigned char more[4] = {1, 2, 3, 4};
    EXPECT_EQ(w.feed(more, 4), 0u);
}

TEST(GifDecodeWork, TheDecodersOwnStopsFinishTheCount) {
    struct Case {
        const char* name;
        Bytes tail;
    };
    Bytes badCodeSize;
    badCodeSize.u8({0x2C}).le16(0).le16(0).le16(4).le16(4).u8({0, 13, 1, 0, 0});
    const Case cases[] = {{"unknown block", Bytes().u8({0x00, 0x2C})},
                          {"code size above 12", badCodeSize}};
    for (const Case& c : cases) {
        const Bytes still = Gif(4, 4, {Frame(4, 4)});
        Bytes b;
        b.data.assign(still.data.begin(), still.data.end() - 1);
        b.append(c.tail).fill(1000, 0x2C);
        const Fed r = FeedGif(b);
        EXPECT_TRUE(r.finished) << c.name;
        EXPECT_EQ(r.accepted, b.data.size()) << c.name;
        EXPECT_LE(r.images.size(), 2u) << c.name;
    }
}

// ---- JPEG ----------------------------------------------------------------------------------

Bytes Seg(int marker, std::size_t n) {
    Bytes b;
    b.u8({0xFF, marker}).be16(static_cast<uint32_t>(n + 2));
    return b.fill(n, 0x11);
}

// SOI, `before` comments, a frame header, `between` comments, tables, a scan whose data holds
// stuffed bytes and restart markers, `after` comments, EOI.
Bytes Jpeg(int before, int between, int after) {
    Bytes b;
    b.u8({0xFF, 0xD8});
    for (int i = 0; i < before; ++i) b.append(Seg(0xFE, 0));
    b.append(Seg(0xDB, 65)).append(Seg(0xC0, 9));
    for (int i = 0; i < between; ++i) b.append(Seg(0xFE, 0));
    b.append(Seg(0xC4, 20)).append(Seg(0xDA, 8));
    b.u8({0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xFF, 0xD1, 0x78});
    for (int i = 0; i < after; ++i) b.append(Seg(0xFE, 0));
    return b.u8({0xFF, 0xD9});
}

TEST(JpegDecodeWork, SegmentsAreCountedUpToTheEndOfImageAndNoMore) {
    JpegDecodeWork w;
    Bytes b = Jpeg(1, 1, 1);
    b.append(Seg(0xFE, 0)).append(Seg(0xFE, 0));  // after the end of image: never read
    const Fed r = FeedAll(w, b);
    EXPECT_EQ(w.segments(), 7);  // three comments, DQT, SOF, DHT, SOS
    EXPECT_EQ(w.segmentBytes(), 3 * 2 + 67 + 11 + 22 + 10);
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.over);
}

TEST(JpegDecodeWork, TooManySegmentsAnywherePassTheLimits) {
    // Four segments of tables, frame and scan besides the comments.
    const int free = kMaxJpegSegments - 4;
    struct Case {
        int before, between, after;
        bool over;
    };
    const Case cases[] = {{free, 0, 0, false},    {free + 1, 0, 0, true},
                          {0, free + 1, 0, true}, {0, 0, free + 1, true},
                          {100'000, 0, 0, true},  {free / 2, 0, free - free / 2, false}};
    for (const Case& c : cases) {
        const Bytes b = Jpeg(c.before, c.between, c.after);
        for (std::size_t chunk : {0u, 1u, 4096u}) {
            JpegDecodeWork w;
            const Fed r = FeedAll(w, b, chunk);
            EXPECT_EQ(r.over, c.over) << c.before << " " << c.between << " " << c.after;
            if (c.over) {
                EXPECT_EQ(w.segments(), kMaxJpegSegments + 1);
                // Stopped at the marker of the segment that passes the limit.
                EXPECT_EQ(b.data[r.accepted - 1], 0xFF);
            } else {
                EXPECT_TRUE(r.finished);
                EXPECT_EQ(r.accepted, b.data.size());
            }
        }
    }
}

TEST(JpegDecodeWork, TooManyBytesOfSegmentsPassTheLimits) {
    Bytes b;
    b.u8({0xFF, 0xD8});
    const int64_t per = 65535;
    const int64_t fit = kMaxJpegSegmentBytes / per;
    for (int64_t i = 0; i < fit; ++i) b.append(Seg(0xE1, per - 2));
    JpegDecodeWork ok;
    EXPECT_FALSE(FeedAll(ok, b).over);
    b.append(Seg(0xE1, per - 2));
    JpegDecodeWork over;
    EXPECT_TRUE(FeedAll(over, b).over);
}

TEST(JpegDecodeWork, BytesBetweenSegmentsArePassedOverAsTheDecoderDoes) {
    Bytes b;
    b.u8({0xFF, 0xD8}).fill(500, 0x42).u8({0xFF, 0xFF, 0xFF}).append(Seg(0xE0, 14));
    b.fill(300, 0x00).append(Seg(0xFE, 3)).u8({0xFF, 0xD9});
    JpegDecodeWork w;
    const Fed r = FeedAll(w, b, 3);
    EXPECT_EQ(w.segments(), 2);
    EXPECT_TRUE(r.finished);
}

}  // namespace
}  // namespace zuna

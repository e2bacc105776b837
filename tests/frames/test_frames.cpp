/*
 * Checks how the later frames of an animated picture get their outlines and delays, and how a
 * player steps through the result. Pictures drawn as ASCII rows feed a fake decoder, which is
 * handed to OutlineLaterFrames; the returned delays are compared with expected ones, as are the
 * outlines and decode count recorded in the fake. Expected outlines come from running TraceOutline
 * on the same rows, so they follow the tracer instead of fixing its points. The limits, the delay
 * rule and the animate setting are also tested alone, and FramePlayer gets plain delay lists.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frames/frames.h"
#include "host/fake/fakes.h"

namespace zuna {
namespace {

const std::map<char, uint32_t> kPalette = {{'.', 0xFFFFFF}, {'#', 0x0000FF}, {'g', 0x00FF00},
                                           {'b', 0xFF0000}, {'y', 0x00FFFF}, {'k', 0x000000}};

// Both the expected outlines and the tested ones are traced with these two values; were they to
// differ, the comparisons would mean nothing.
constexpr int16_t kBdr = 4;
constexpr int16_t kCap = 18;

// Every frame is 12 x 10 pixels. Two figures of different outlines, both crossed by the
// diagonal.
const std::vector<std::string> kSitting = {
    "............", "............", "..######....", "..#######...", "..########..",
    "...#######..", "....######..", "............", "............", "............"};
const std::vector<std::string> kWaving = {
    "............", "........##..", "..#....###..", "..########..", "..########..",
    "..#######...", "...#####....", "............", "............", "............"};
// Frames that cannot be outlined.
const std::vector<std::string> kFourCorners = {
    "#..........g", "............", "..######....", "..#######...", "..########..",
    "...#######..", "....######..", "............", "............", "y..........b"};
// The block fills columns 7 to 9 of rows 1 to 3, well to the right of the diagonal from the top
// left corner.
const std::vector<std::string> kOffDiagonal = {
    "............", ".......###..", ".......###..", ".......###..", "............",
    "............", "............", "............", "............", "............"};
const std::vector<std::string> kSolidBlock = {
    "............", "............", "..######....", "..######....", "..######....",
    "..######....", "..######....", "............", "............", "............"};
const std::vector<std::string> kLonePixel = {
    "............", "............", "..#.........", "............", "............",
    "............", "............", "............", "............", "............"};
// Black corners and nothing on the diagonal: the rectangle, which shows.
const std::vector<std::string> kBlackOffDiagonal = {
    "kkkkkkkkkkkk", "kkkkkkk###kk", "kkkkkkk###kk", "kkkkkkkkkkkk", "kkkkkkkkkkkk",
    "kkkkkkkkkkkk", "kkkkkkkkkkkk", "kkkkkkkkkkkk", "kkkkkkkkkkkk", "kkkkkkkkkkkk"};

// A decoder serving ASCII frames, recording what it was asked.
struct AsciiFrame {
    std::vector<std::string> rows;
    // The delay as the file gives it, before the rule for very short delays: 0 here is expected to
    // come out as 100.
    int delayMs;
};
// The list holds only the later frames; the first is known by its delay alone. A count that is
// given includes the first frame, so 2 allows one later frame, and it may disagree with the length
// of the list.
fake::FakeFrames Frames(int firstDelay, const std::vector<AsciiFrame>& frames, int count = -1) {
    std::vector<fake::FakeFrames::Frame> pictures;
    for (const AsciiFrame& f : frames)
        pictures.push_back({fake::PictureFromAscii(f.rows, kPalette), f.delayMs});
    return fake::FakeFrames(firstDelay, std::move(pictures), count);
}

// The tracer takes the last column and row, not the size: 12 x 10 goes in as 11 and 9. Only the
// first r.count entries of the array belong to the outline, so the rest is cut off before
// comparing.
std::vector<POINT> Outline(const std::vector<std::string>& rows) {
    const fake::Picture pic = fake::PictureFromAscii(rows, kPalette);
    VertexArray v{};
    const TraceResult r =
        TraceOutline(pic.width - 1, pic.height - 1,
                     PixelView{pic.width, pic.height, pic.bits.data(), pic.width}, kBdr, kCap, v);
    return std::vector<POINT>(v.begin(), v.begin() + r.count);
}

std::vector<int> Outlined(fake::FakeFrames& frames, int32_t width = 12, int32_t height = 10) {
    return OutlineLaterFrames(frames, width - 1, height - 1, kBdr, kCap);
}

TEST(FrameDelay, TenMillisecondsOrLessShowAsOneHundred) {
    const std::pair<int, int> cases[] = {{-1, 100}, {0, 100}, {1, 100},   {10, 100},
                                         {11, 11},  {20, 20}, {100, 100}, {655350, 655350}};
    // The step lies between 10, which becomes 100, and 11, which stays as it is; long delays are
    // not capped.
    for (auto [file, shown] : cases) EXPECT_EQ(FrameDelayMs(file), shown) << file;
}

TEST(FrameLimits, FiveHundredFramesAndSixtyFourMegapixelsInAll) {
    struct Case {
        int frames;
        int32_t width, height;
        bool ok;
    };
    // The pixel limit is inclusive: 250 x 400 x 640 passes and one more row per frame fails. The
    // product for 500 frames of 32767 x 32767 needs 64 bits; wrapped to a signed 32-bit value it
    // would be -32 767 500 and look small enough.
    const Case cases[] = {
        {2, 120, 140, true},    {500, 10, 10, true},    {501, 10, 10, false},
        {250, 400, 640, true},  // 64 000 000 pixels exactly
        {250, 400, 641, false}, {2, 8000, 4001, false}, {500, 32767, 32767, false},
        {0, 10, 10, false},     {2, 0, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramesWithinLimits(c.frames, c.width, c.height), c.ok)
            << c.frames << " x " << c.width << " x " << c.height;
}

TEST(FrameLimits, EachFrameCountsWhatItsDecodingCostsWhereThatIsMore) {
    struct Case {
        std::vector<int64_t> work;
        int32_t width, height;
        bool ok;
    };
    // The multiplication has to be done in 64 bits, as 4 294 836 225 does not fit a 32-bit int.
    const int64_t claimed = int64_t{65535} * 65535;  // a later frame's codes for 65535 x 65535
    // A frame costs the larger of its work and its width x height, and the list's length is the
    // frame count. At 100 x 100, work of 10 000 and 63 990 000 adds up to exactly the limit; one
    // more is refused.
    const Case cases[] = {
        {{10'000, 10'000}, 100, 100, true},
        {{10'000, claimed}, 100, 100, false},
        // A frame's codes that give fewer pixels than the picture still cost the picture.
        {{1, 1, 1}, 400, 400, true},
        {{10'000, 63'990'000}, 100, 100, true},  // 64 000 000 in all
        {{10'000, 63'990'001}, 100, 100, false},
        {std::vector<int64_t>(500, 1), 10, 10, true},
        {std::vector<int64_t>(501, 1), 10, 10, false},
        {{}, 10, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramesWithinLimits(c.work, c.width, c.height), c.ok)
            << c.work.size() << " frames, " << c.width << " x " << c.height;
}

TEST(AnimateKey, OnlyOneAnimates) {
    // The text counts as a number that must equal 1, so "1.0" and a leading blank pass, while
    // other nonzero numbers and words do not.
    const std::pair<const char*, bool> cases[] = {
        {"1", true},  {"1.0", true}, {" 1", true},   {"", false},    {"0", false},
        {"2", false}, {"-1", false}, {"0.5", false}, {"yes", false}, {"on", false}};
    for (auto [text, on] : cases) EXPECT_EQ(AnimateSetting(text), on) << '"' << text << '"';
}

TEST(OutlineLaterFrames, EveryFrameKeepsItsOwnOutlineAndDelay) {
    fake::FakeFrames frames = Frames(80, {{kWaving, 120}, {kSitting, 0}, {kWaving, 30}});
    // The first frame's own delay leads the list, so there is one more delay than there are kept
    // outlines.
    EXPECT_EQ(Outlined(frames), (std::vector<int>{80, 120, 100, 30}));
    ASSERT_EQ(frames.kept.size(), 3u);
    EXPECT_EQ(frames.kept[0].first, 1);
    EXPECT_EQ(frames.kept[0].second, Outline(kWaving));
    EXPECT_EQ(frames.kept[1].second, Outline(kSitting));
    // Guards the checks above: if both figures had the same outline, a mix-up between frames would
    // go unnoticed.
    EXPECT_NE(Outline(kWaving), Outline(kSitting));
}

TEST(OutlineLaterFrames, AFrameThatCannotBeOutlinedIsSkippedAndTheFrameBeforeStays) {
    for (const auto* rows : {&kFourCorners, &kOffDiagonal, &kSolidBlock, &kLonePixel}) {
        fake::FakeFrames frames = Frames(0, {{kWaving, 200}, {*rows, 300}, {kSitting, 5}});
        // The skipped frame's 300 ms go to the waving frame shown before it.
        EXPECT_EQ(Outlined(frames), (std::vector<int>{100, 500, 100}));
        ASSERT_EQ(frames.kept.size(), 2u);
        // The kept number is the frame's place in the file, where the first picture is 0. With
        // frame 2 skipped, the numbers run 1, 3 and are not closed up.
        EXPECT_EQ(frames.kept[0].first, 1);
        EXPECT_EQ(frames.kept[1].first, 3);
        EXPECT_EQ(frames.kept[1].second, Outline(kSitting));
    }
    // A skipped frame right after the first lengthens the first.
    fake::FakeFrames frames = Frames(150, {{kSolidBlock, 0}, {kWaving, 50}});
    // The skipped frame's delay of 0 becomes 100 before it is added: 150 + 100 = 250.
    EXPECT_EQ(Outlined(frames), (std::vector<int>{250, 50}));
}

TEST(OutlineLaterFrames, TheRectangleOfABlackCorneredFrameShows) {
    fake::FakeFrames frames = Frames(100, {{kBlackOffDiagonal, 100}});
    EXPECT_EQ(Outlined(frames), (std::vector<int>{100, 100}));
    ASSERT_EQ(frames.kept.size(), 1u);
    // Four points, the corners of the rectangle: unlike the frames that cannot be outlined, this
    // one is kept.
    EXPECT_EQ(frames.kept[0].second.size(), 4u);
}

TEST(OutlineLaterFrames, NoLaterFrameThatShowsLeavesTheFirstAlone) {
    fake::FakeFrames frames = Frames(40, {{kFourCorners, 100}, {kLonePixel, 100}});
    // Both skipped delays go to the first frame, 40 + 100 + 100, leaving a single entry, which a
    // FramePlayer does not animate.
    EXPECT_EQ(Outlined(frames), (std::vector<int>{240}));
    EXPECT_TRUE(frames.kept.empty());
}

// A comb: a bar with a one-pixel tooth on every other column, four turns per tooth.
std::vector<std::string> Comb(int width) {
    // Rows 1 and 2 hold the teeth, rows 3 and 4 the bar; the outer rows and columns stay
    // background so that the figure never touches the edge.
    std::vector<std::string> rows(6, std::string(static_cast<std::size_t>(width), '.'));
    for (int x = 1; x < width - 1; ++x) rows[3][x] = rows[4][x] = '#';
    for (int x = 1; x < width - 1; x += 2) rows[1][x] = rows[2][x] = '#';
    return rows;
}

TEST(OutlineLaterFrames, AFramePastTheVertexLimitShowsItsCutOutline) {
    // Teeth at x = 1, 3, ... 801 make 401 of them, about 1604 turns. That must stay above
    // kMaxVertices, so a higher limit needs a wider comb.
    const std::vector<std::string> comb = Comb(803);
    fake::FakeFrames frames = Frames(100, {{comb, 100}});
    EXPECT_EQ(OutlineLaterFrames(frames, 802, 5, kBdr, kCap), (std::vector<int>{100, 100}));
    ASSERT_EQ(frames.kept.size(), 1u);
    EXPECT_EQ(frames.kept[0].second.size(), static_cast<std::size_t>(kMaxVertices));
}

TEST(OutlineLaterFrames, PicturesBeyondTheLimitsShowTheirFirstFrameWithoutDecoding) {
    fake::FakeFrames tooMany = Frames(100, {{kWaving, 100}}, kMaxFrames + 1);
    // The claimed count alone decides here, although the fake holds just one later picture.
    EXPECT_EQ(Outlined(tooMany), (std::vector<int>{100}));
    EXPECT_EQ(tooMany.decoded, 0);

    // Two frames of 8000 x 4001 are 64 008 000 pixels.
    fake::FakeFrames tooLarge = Frames(100, {{kWaving, 100}}, 2);
    // The size comes from the arguments, not from the fake's 12 x 10 picture. They arrive as 7999
    // and 4000, whose product for two frames is 63 992 000 and would pass; only counting the full
    // 8000 x 4001 gives 64 016 000, which is over the limit.
    EXPECT_EQ(Outlined(tooLarge, 8000, 4001), (std::vector<int>{100}));
    EXPECT_EQ(tooLarge.decoded, 0);

    fake::FakeFrames still = Frames(70, {}, 1);
    EXPECT_EQ(Outlined(still), (std::vector<int>{70}));

    // A later frame whose codes run on far beyond its pixels: nothing is decoded.
    fake::FakeFrames hostile = Frames(100, {{kWaving, 100}, {kSitting, 100}});
    // One cost per frame, the first picture included. The total is judged before any decoding, so
    // the cheap second frame is not decoded either.
    hostile.work = {120, 120, int64_t{65535} * 65535};
    EXPECT_EQ(Outlined(hostile), (std::vector<int>{100}));
    EXPECT_EQ(hostile.decoded, 0);
}

TEST(OutlineLaterFrames, OnlyTheFramesWhoseCostsAreKnownAreDecoded) {
    fake::FakeFrames frames = Frames(100, {{kWaving, 100}, {kSitting, 100}});
    // Two costs cover the first picture and one later frame, so the waving frame is decoded and
    // the sitting one is left out.
    frames.work = {120, 120};  // the count of costs stopped at the second frame
    EXPECT_EQ(Outlined(frames), (std::vector<int>{100, 100}));
    EXPECT_EQ(frames.decoded, 1);
}

TEST(OutlineLaterFrames, TheFileCountBoundsTheDecodingAndADecoderThatStopsEndsIt) {
    fake::FakeFrames more = Frames(100, {{kWaving, 100}, {kSitting, 100}, {kWaving, 100}}, 2);
    EXPECT_EQ(Outlined(more), (std::vector<int>{100, 100}));
    EXPECT_EQ(more.decoded, 1);

    // Six frames are claimed but the decoder has only one later picture; the delays end there,
    // with no entries for the missing ones.
    fake::FakeFrames fewer = Frames(100, {{kWaving, 100}}, 6);
    EXPECT_EQ(Outlined(fewer), (std::vector<int>{100, 100}));
}

// Lists the frame on show before the first step and after each successful one, at most steps + 1
// entries. A refused advance ends the list early. The player is a copy, so the caller's is not
// moved.
std::vector<int> Shown(FramePlayer p, int steps) {
    std::vector<int> seen{p.frame()};
    for (int i = 0; i < steps && p.advance(); ++i) seen.push_back(p.frame());
    return seen;
}

TEST(FramePlayer, LoopsAsTheFileSays) {
    // A repeat count of -1 goes on for as long as it is asked: seven steps over three frames end
    // on frame 1.
    EXPECT_EQ(Shown(FramePlayer({10, 20, 30}, -1), 7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1}));
    // Played once, then the last frame stays.
    EXPECT_EQ(Shown(FramePlayer({10, 20, 30}, 0), 7), (std::vector<int>{0, 1, 2}));
    // Two repeats after the first play.
    EXPECT_EQ(Shown(FramePlayer({10, 20}, 2), 9), (std::vector<int>{0, 1, 0, 1, 0, 1}));
    FramePlayer once({10, 20}, 0);
    EXPECT_TRUE(once.running());
    EXPECT_TRUE(once.advance());
    // The delay belongs to the frame now on show, so after one step it is the second entry.
    EXPECT_EQ(once.delayMs(), 20);
    // The refused step ends the run but leaves the frame where it was, so the last picture stays
    // on show.
    EXPECT_FALSE(once.advance());
    EXPECT_FALSE(once.running());
    EXPECT_EQ(once.frame(), 1);
    // One frame does not animate.
    EXPECT_FALSE(FramePlayer({100}, -1).running());
    EXPECT_EQ(Shown(FramePlayer({100}, -1), 3), (std::vector<int>{0}));
}

}  // namespace
}  // namespace zuna

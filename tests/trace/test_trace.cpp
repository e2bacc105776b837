/*
 * Draws small pictures as text, traces them with TraceOutline and compares the outcome, the
 * vertices and the number of pixel reads with values worked out by hand. Traced ties picture, view
 * and result together for the drawn cases, while the larger-grid, mask, limit and random tests
 * build their own PixelView. Vertices come back in window coordinates, so expectations are either
 * shifted back to the picture or written with the frame and caption added. ExpectReadBudget bounds
 * the work of a trace by its outcome and is shared by the fixed and the random grids.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/fake/fakes.h"
#include "trace/trace.h"

namespace zuna {
namespace {

// Red sits in the low byte, then green, then blue, the order opposite to the usual RRGGBB
// notation.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kBlack = 0x000000;

const std::map<char, uint32_t> kPalette = {
    {'.', kWhite}, {'#', kRed}, {'g', kGreen}, {'b', kBlue}, {'k', kBlack}};

// A picture point (x, y) appears in window coordinates at (x + 4, y + 4 + 18).
constexpr int16_t kBdr = 4;
constexpr int16_t kCap = 18;

// A picture drawn as ASCII art, traced on the grid of its own size.
struct Traced {
    // The trace runs in the body, not the initialiser list, because view() needs a finished pic
    // and the members vertices and result are declared after it.
    explicit Traced(const std::vector<std::string>& rows)
        : pic(fake::PictureFromAscii(rows, kPalette)) {
        result = TraceOutline(pic.width - 1, pic.height - 1, view(), kBdr, kCap, vertices);
    }
    // The view only points into pic.bits, so it must not outlive this object. The rows have no
    // padding, hence the width as stride.
    PixelView view() const { return PixelView{pic.width, pic.height, pic.bits.data(), pic.width}; }
    // The vertices in picture coordinates, for comparing with the drawing.
    std::vector<std::pair<int, int>> picturePoints() const {
        std::vector<std::pair<int, int>> v;
        // Only the first result.count entries belong to the outline. Taking off the offsets turns
        // window point (5, 23) back into picture point (1, 1).
        for (int j = 0; j < result.count; ++j)
            v.emplace_back(vertices[j].x - kBdr, vertices[j].y - kBdr - kCap);
        return v;
    }
    fake::Picture pic;
    VertexArray vertices{};
    TraceResult result;
};

using Points = std::vector<std::pair<int, int>>;

// Corners cost four reads, the diagonal one per pixel looked at, each step (and the failed
// search for a first step) at most eight.
void ExpectReadBudget(const TraceResult& r, int xmax, int ymax) {
    switch (r.outcome) {
        case TraceOutcome::InvalidGrid:
            EXPECT_EQ(r.pixelReads, 0);
            break;
        case TraceOutcome::BackgroundUndecided:
            EXPECT_EQ(r.pixelReads, 4);
            break;
        case TraceOutcome::Rectangle:
        case TraceOutcome::Failure1:
            // Both outcomes mean that the whole diagonal was searched in vain. It has as many
            // pixels as the shorter side: with xmax 9 and ymax 7 that is 4 corners + 8 pixels = 12
            // reads.
            EXPECT_EQ(r.pixelReads, 4 + std::min(xmax, ymax) + 1);
            break;
        case TraceOutcome::Failure2:
            EXPECT_EQ(r.moves, 0);
            // The diagonal is read from 0 up to and including startX, which makes startX + 1 reads
            // before the neighbours are tried.
            EXPECT_LE(r.pixelReads, 4 + r.startX + 1 + 8);
            break;
        default:
            // Polygon and TooSmall end here. This is an upper limit, as neighbours off the grid
            // are refused without a read and a step may be found early.
            EXPECT_LE(r.pixelReads, 4 + r.startX + 1 + 8 * r.moves);
    }
}
void ExpectReadBudget(const Traced& t) {
    ExpectReadBudget(t.result, t.pic.width - 1, t.pic.height - 1);
}

// Directions run clockwise from 0, which is up, so 2 is right, 4 down and 6 left, with the odd
// ones diagonal. The last two arguments are the highest coordinates, giving x from 0 to 4 and y
// from 0 to 3. A refused step must leave both coordinates alone, and 8 is refused as no direction
// at all.
TEST(StepDir, RefusesExactlyTheStepsThatLeaveTheGrid) {
    struct Case {
        int16_t dir, x, y;
        bool moved;
        int16_t nx, ny;
    } cases[] = {
        {0, 2, 2, true, 2, 1},  {1, 2, 2, true, 3, 1},  {2, 2, 2, true, 3, 2},
        {3, 2, 2, true, 3, 3},  {4, 2, 2, true, 2, 3},  {5, 2, 2, true, 1, 3},
        {6, 2, 2, true, 1, 2},  {7, 2, 2, true, 1, 1},  {0, 2, 0, false, 2, 0},
        {1, 4, 1, false, 4, 1}, {1, 1, 0, false, 1, 0}, {2, 4, 0, false, 4, 0},
        {3, 4, 1, false, 4, 1}, {3, 1, 3, false, 1, 3}, {4, 0, 3, false, 0, 3},
        {5, 0, 1, false, 0, 1}, {5, 2, 3, false, 2, 3}, {6, 0, 3, false, 0, 3},
        {7, 0, 1, false, 0, 1}, {7, 1, 0, false, 1, 0}, {8, 2, 2, false, 2, 2},
    };
    for (const auto& c : cases) {
        // Step_Dir changes its coordinates in place, so it gets copies and the case keeps its
        // starting point for the message.
        int16_t x = c.x, y = c.y;
        EXPECT_EQ(Step_Dir(c.dir, x, y, 4, 3), c.moved) << c.dir << " " << c.x << "," << c.y;
        EXPECT_EQ(x, c.nx);
        EXPECT_EQ(y, c.ny);
    }
}

// The expected background shows which pairs of corners count and whose colour wins. Several
// figures are so small that the trace ends as TooSmall or Failure2, yet background and start are
// still reported and can be checked.
TEST(TraceOutline, CornersDecideTheBackground) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        TraceOutcome outcome;
        uint32_t background;
        int16_t startX;
    } cases[] = {
        {"all four differ",
         {"g..b", ".##.", ".##.", "k..#"},
         TraceOutcome::BackgroundUndecided,
         0,
         0},
        {"top corners equal, bottom differ",
         {"...........", ".#######...", ".#######...", ".#######...", "...........", "k.........b"},
         TraceOutcome::TooSmall,
         kWhite,
         1},
        // TR = BR: the background is TR's colour, and the top-left pixel is the start.
        {"right corners equal",
         {"gbbbbb", "gbbbbb", "bbbbbb", "bbbbbb"},
         TraceOutcome::TooSmall,
         kBlue,
         0},
        // Only the bottom corners agree: the background is still TL's colour.
        {"only bottom corners equal",
         {"..........g", ".#######...", ".#######...", ".#######...", "...........", "b.........b"},
         TraceOutcome::TooSmall,
         kWhite,
         1},
        {"diagonal corners equal",
         {"....g", ".....", "..#..", ".....", "k...."},
         TraceOutcome::Failure2,
         kWhite,
         2},
        // TR = BR alone decides nothing.
        {"only right corners equal",
         {"gbb", "bbb", "kbb"},
         TraceOutcome::BackgroundUndecided,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Traced t(c.rows);
        EXPECT_EQ(t.result.outcome, c.outcome);
        // Without a background there is no search, so the start and colour say nothing and only
        // the four corner reads are checked.
        if (c.outcome == TraceOutcome::BackgroundUndecided) {
            EXPECT_EQ(t.result.pixelReads, 4);
            continue;
        }
        EXPECT_EQ(t.result.background, static_cast<int32_t>(c.background));
        EXPECT_EQ(t.result.startX, c.startX);
        // The search moves along the diagonal, so both start coordinates are the same number.
        EXPECT_EQ(t.result.startY, c.startX);
        ExpectReadBudget(t);
    }
}

TEST(TraceOutline, SolidRectangleOnTheDiagonalHasFiveVerticesAndIsTooSmall) {
    Traced t({"......",  //
              ".###..",  //
              ".###..",  //
              ".###..",  //
              "......",  //
              "......"});
    EXPECT_EQ(t.result.outcome, TraceOutcome::TooSmall);
    // The outline cuts corners: it steps diagonally from (2,1) to (3,2) and so misses (3,1), and
    // likewise (3,3) and (1,3). The start is not repeated at the end, and five vertices still
    // count as too small.
    EXPECT_EQ(t.picturePoints(), (Points{{1, 1}, {2, 1}, {3, 2}, {2, 3}, {1, 2}}));
    // Window coordinates: the picture sits one frame in and one frame plus a caption down.
    EXPECT_EQ(t.vertices[0], (POINT{5, 23}));
    EXPECT_FALSE(t.result.tooComplex);
    ExpectReadBudget(t);
}

// The diagonal meets this figure in the middle of its top side, at (2,2), not at a corner. Six
// vertices are one more than TooSmall allows, so the outcome is Polygon.
TEST(TraceOutline, SameRectangleEnteredThroughItsTopSideHasSixVertices) {
    Traced t({"......",  //
              "......",  //
              "####..",  //
              "####..",  //
              "####..",  //
              "......"});
    EXPECT_EQ(t.result.outcome, TraceOutcome::Polygon);
    EXPECT_EQ(t.result.startX, 2);
    // From (2,4) to (0,3) is two across and one up, so neighbouring vertices need not lie along
    // one of the eight directions.
    EXPECT_EQ(t.picturePoints(), (Points{{2, 2}, {3, 2}, {3, 3}, {2, 4}, {0, 3}, {1, 2}}));
    ExpectReadBudget(t);
}

TEST(TraceOutline, FigureAboveAndLeftOfTheStartClosesAfterThreeMoves) {
    Traced t({".....",  //
              "..#..",  //
              ".##..",  //
              ".....",  //
              "....."});
    EXPECT_EQ(t.result.outcome, TraceOutcome::TooSmall);
    EXPECT_EQ(t.result.moves, 3);
    // The three moves go up, down-left and right, back to where they began. Here the start is
    // listed again as the last vertex, which makes four.
    EXPECT_EQ(t.picturePoints(), (Points{{2, 2}, {2, 1}, {1, 2}, {2, 2}}));
}

TEST(TraceOutline, FigureOffTheDiagonal) {
    // On a black top-left the whole picture shows as a rectangle whose right and bottom sides
    // stand four pixels in from the last column and row.
    Traced black({"kkkkkkkkkk",  //
                  "kkkkkkkk#k",  //
                  "kkkkkkkk#k",  //
                  "kkkkkkkkkk",  //
                  "kkkkkkkkkk",  //
                  "kkkkkkkkkk",  //
                  "kkkkkkkkkk",  //
                  "kkkkkkkkkk"});
    // The red pixels lie in column 8, which the diagonal (0,0) to (7,7) never reaches. With a
    // black background this miss gives a rectangle instead of a failure.
    EXPECT_EQ(black.result.outcome, TraceOutcome::Rectangle);
    ASSERT_EQ(black.result.count, 4);
    EXPECT_EQ(black.vertices[0], (POINT{4, 22}));
    // The grid's last column is 9 and its last row 7, so the sides stand at 9 - 4 = 5 and 7 - 4 =
    // 3, to which the window offsets 4 and 22 are added.
    EXPECT_EQ(black.vertices[1], (POINT{4 + 5, 22}));
    EXPECT_EQ(black.vertices[2], (POINT{4 + 5, 22 + 3}));
    EXPECT_EQ(black.vertices[3], (POINT{4, 22 + 3}));
    EXPECT_EQ(black.result.pixelReads, 4 + 8);

    Traced white({"..........",  //
                  "........#.",  //
                  "..........",  //
                  ".........."});
    // The same kind of miss on a white background is Failure1.
    EXPECT_EQ(white.result.outcome, TraceOutcome::Failure1);
    // Non-square: the walk looks at (0,0)..(3,3) only, the shorter side.
    EXPECT_EQ(white.result.pixelReads, 4 + 4);

    Traced tall({"....",  //
                 "....",  //
                 "....",  //
                 "....",  //
                 "....",  //
                 "...#",  //
                 "...."});
    EXPECT_EQ(tall.result.outcome, TraceOutcome::Failure1);
    // Here the width is the shorter side: four diagonal reads end at (3,3), and the figure at
    // (3,5) is not found.
    EXPECT_EQ(tall.result.pixelReads, 4 + 4);
}

TEST(TraceOutline, LonePixelOnTheDiagonalIsFailure2) {
    Traced t({".....",  //
              ".....",  //
              "..#..",  //
              ".....",  //
              "....."});
    EXPECT_EQ(t.result.outcome, TraceOutcome::Failure2);
    EXPECT_EQ(t.result.startX, 2);
    // Four corners, the diagonal pixels (0,0), (1,1) and (2,2), then all eight neighbours of the
    // start, none of which is figure: 15 reads.
    EXPECT_EQ(t.result.pixelReads, 4 + 3 + 8);
}

TEST(TraceOutline, FigureOnThePictureEdgeIsFollowedAlongTheEdge) {
    // The figure fills the bottom-right corner; steps off the grid are refused, not read.
    Traced t({"......",  //
              "......",  //
              "......",  //
              "...###",  //
              "..####",  //
              "..####"});
    EXPECT_EQ(t.result.outcome, TraceOutcome::Polygon);
    // The bottom-right corner is itself figure, but the two top corners agree on white and that
    // settles the background.
    EXPECT_EQ(t.result.background, static_cast<int32_t>(kWhite));
    EXPECT_EQ(t.picturePoints(), (Points{{3, 3}, {4, 3}, {5, 4}, {4, 5}, {2, 4}, {3, 3}}));
    ExpectReadBudget(t);
}

TEST(TraceOutline, GridLargerThanThePictureReadsOutsideAsMinusOne) {
    // The probe's grid reaches past the loaded picture: TR, BR and BL read -1, so -1 is the
    // background and every loaded pixel is figure.
    auto pic = fake::PictureFromAscii({"...", "...", "..."}, kPalette);
    VertexArray v{};
    TraceResult r = TraceOutline(5, 4, PixelView{3, 3, pic.bits.data(), 3}, kBdr, kCap, v);
    // No colour of the palette can equal -1, so even the white pixels differ from the background,
    // and the start is the top-left pixel.
    EXPECT_EQ(r.background, -1);
    EXPECT_EQ(r.outcome, TraceOutcome::TooSmall);
    EXPECT_EQ(r.startX, 0);
}

TEST(TraceOutline, ShownRowsAreReadThroughTheMask) {
    // The picture as the window shows it: rows longer than the picture, and a byte in every
    // word that is no part of the colour (0xFF in RGBX pixels, anything in the padding).
    const Traced clean({"........",  //
                        "........",  //
                        "######..",  //
                        "######..",  //
                        "######..",  //
                        "........"});
    const int stride = clean.pic.width + 3;
    // The three extra words of each row keep this filler. A trace that took the width for the
    // stride would run into it.
    std::vector<uint32_t> rows(static_cast<std::size_t>(stride) * clean.pic.height, 0xDEADBEEF);
    for (int y = 0; y < clean.pic.height; ++y)
        for (int x = 0; x < clean.pic.width; ++x)
            rows[static_cast<std::size_t>(y) * stride + x] =
                clean.pic.bits[static_cast<std::size_t>(y) * clean.pic.width + x] |
                ((x + y) % 2 ? 0xFF000000u : 0x5A000000u);
    PixelView shown{clean.pic.width, clean.pic.height, rows.data(), stride};
    // Without the mask the top byte, which alternates like a chessboard, would make neighbouring
    // pixels of one colour compare as different.
    shown.mask = 0x00FFFFFFu;
    EXPECT_EQ(shown.at(0, 0), static_cast<int32_t>(kWhite));
    // The buffer does hold a padding word at this place, but the column lies outside the picture's
    // width and so reads as -1.
    EXPECT_EQ(shown.at(clean.pic.width, 0), -1);
    VertexArray v{};
    const TraceResult r =
        TraceOutline(clean.pic.width - 1, clean.pic.height - 1, shown, kBdr, kCap, v);
    EXPECT_EQ(r.outcome, clean.result.outcome);
    EXPECT_EQ(r.background, static_cast<int32_t>(kWhite));
    ASSERT_EQ(r.count, clean.result.count);
    EXPECT_TRUE(std::equal(v.begin(), v.begin() + r.count, clean.vertices.begin()));
}

TEST(TraceOutline, GridsOutside16BitWindowCoordinatesAreRefusedWithoutReading) {
    auto pic = fake::PictureFromAscii({"..", ".."}, kPalette);
    const PixelView view{2, 2, pic.bits.data(), 2};
    VertexArray v{};
    // The last two pairs are one past the limit. The offset must still fit below 32767, so xmax
    // may be at most 32767 - 4 = 32763 and ymax at most 32767 - 22 = 32745.
    for (auto [xmax, ymax] :
         {std::pair{-1, 1}, {1, -1}, {32767 - kBdr + 1, 1}, {1, 32767 - kBdr - kCap + 1}}) {
        TraceResult r = TraceOutline(xmax, ymax, view, kBdr, kCap, v);
        EXPECT_EQ(r.outcome, TraceOutcome::InvalidGrid) << xmax << "," << ymax;
        EXPECT_EQ(r.pixelReads, 0);
    }
    // The largest height that fits must not be refused. What the trace then makes of the mostly
    // empty grid does not matter here.
    EXPECT_NE(TraceOutline(1, 32767 - kBdr - kCap, view, kBdr, kCap, v).outcome,
              TraceOutcome::InvalidGrid);
}

// A comb: a bar with a one-pixel tooth on every other column, four turns per tooth.
fake::Picture Comb(int teeth) {
    // The loops draw teeth + 1 teeth, since both ends of the bar carry one. Comb(2) is 7 wide,
    // with the bar in columns 1 to 5 and teeth in columns 1, 3 and 5. The first tooth covers
    // (1,1), so the diagonal always finds the figure there.
    const int w = 2 * teeth + 3;
    std::vector<std::string> rows(6, std::string(w, '.'));
    for (int x = 1; x < w - 1; ++x) rows[3][x] = rows[4][x] = '#';
    for (int x = 1; x < w - 1; x += 2) rows[1][x] = rows[2][x] = '#';
    return fake::PictureFromAscii(rows, kPalette);
}

TEST(TraceOutline, MoreThan999TurnsCutTheOutlineAt1001VerticesAndFlagIt) {
    // 401 teeth with about four turns each come to some 1600, well over the limit.
    auto pic = Comb(400);
    VertexArray v{};
    const PixelView view{pic.width, pic.height, pic.bits.data(), pic.width};
    TraceResult r = TraceOutline(pic.width - 1, pic.height - 1, view, kBdr, kCap, v);
    EXPECT_EQ(r.outcome, TraceOutcome::Polygon);
    EXPECT_TRUE(r.tooComplex);
    EXPECT_EQ(r.count, 1001);
    ExpectReadBudget(r, pic.width - 1, pic.height - 1);

    // A comb short enough closes without the flag.
    auto small = Comb(100);
    const PixelView sview{small.width, small.height, small.bits.data(), small.width};
    r = TraceOutline(small.width - 1, small.height - 1, sview, kBdr, kCap, v);
    EXPECT_EQ(r.outcome, TraceOutcome::Polygon);
    EXPECT_FALSE(r.tooComplex);
    EXPECT_LT(r.count, 1001);
    // 101 teeth give roughly 400 vertices. The lower bound shows that the outline followed the
    // teeth and did not close early.
    EXPECT_GT(r.count, 300);
}

// Random small grids: whatever the picture, the trace ends, stays in the grid and keeps its
// vertex limit; a closed outline returns to its start along a straight run of figure pixels.
TEST(TraceOutline, RandomGridsStayInsideTheirLimits) {
    // The fixed seed and the plain remainders, used instead of library distributions, give the
    // same grids on every run and platform.
    std::mt19937 rng(20240611u);
    std::map<TraceOutcome, int> seen;
    VertexArray v{};
    for (int n = 0; n < 4000; ++n) {
        const int w = 1 + static_cast<int>(rng() % 12);
        const int h = 1 + static_cast<int>(rng() % 12);
        // Two to four colours, numbered from 0. Figure pixels take 1 up to colours - 1, so the
        // remainder below never divides by zero.
        const int colours = 2 + static_cast<int>(rng() % 3);
        const int figurePercent = static_cast<int>(rng() % 90);
        std::vector<uint32_t> bits(static_cast<std::size_t>(w) * h);
        for (auto& b : bits) {
            b = (static_cast<int>(rng() % 100) < figurePercent) ? 1 + rng() % (colours - 1) : 0;
            if (rng() % 8 == 0) b = 0;  // black specks make the rectangle path reachable
        }
        // Now and then the probe's grid is larger than the loaded picture.
        const int xmax = w - 1 + ((rng() % 10 == 0) ? 2 : 0);
        const int ymax = h - 1;
        const PixelView view{w, h, bits.data(), w};
        const TraceResult r = TraceOutline(xmax, ymax, view, kBdr, kCap, v);
        ++seen[r.outcome];
        SCOPED_TRACE("grid " + std::to_string(n));
        ASSERT_GE(r.count, 0);
        ASSERT_LE(r.count, kMaxVertices);
        ExpectReadBudget(r, xmax, ymax);
        // The other outcomes have no traced outline to check; the rectangle's four corners are
        // computed, not walked.
        if (r.outcome != TraceOutcome::Polygon && r.outcome != TraceOutcome::TooSmall) continue;
        EXPECT_EQ(r.outcome == TraceOutcome::TooSmall, r.count <= 5);
        auto colour = [&](int x, int y) { return view.at(x, y); };
        for (int j = 0; j < r.count; ++j) {
            const int x = v[j].x - kBdr, y = v[j].y - kBdr - kCap;
            // The limit is xmax, not the picture's width: in an enlarged grid the columns outside
            // read -1 and may belong to the figure.
            ASSERT_TRUE(x >= 0 && x <= xmax && y >= 0 && y <= ymax) << j;
            ASSERT_NE(colour(x, y), r.background) << j;
        }
        ASSERT_EQ(v[0], (POINT{kBdr + r.startX, kBdr + kCap + r.startY}));
        // An outline cut at the vertex limit stops somewhere along the way, so it has no closing
        // run.
        if (r.tooComplex) continue;
        // The closing run goes from the last vertex to the first and must be horizontal, vertical
        // or diagonal. If the start is already repeated at the end, both differences are 0 and the
        // loop below does nothing.
        const int dx = v[0].x - v[r.count - 1].x, dy = v[0].y - v[r.count - 1].y;
        ASSERT_TRUE(dx == 0 || dy == 0 || dx == dy || dx == -dy) << dx << "," << dy;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        for (int s = 1; s <= steps; ++s) {
            // The bracket is the sign of dx, so each step moves by -1, 0 or 1. From (1,2) to a
            // start at (2,2) there is a single step, which lands on the start itself.
            const int x = v[r.count - 1].x - kBdr + s * ((dx > 0) - (dx < 0));
            const int y = v[r.count - 1].y - kBdr - kCap + s * ((dy > 0) - (dy < 0));
            ASSERT_NE(colour(x, y), r.background);
        }
    }
    // Guards the generator: if an outcome never came up, the checks above would have said nothing
    // about it. InvalidGrid is left out because these grids are never negative or too large. A new
    // seed or other odds can make this fail without any change to the trace.
    for (auto o :
         {TraceOutcome::Polygon, TraceOutcome::Rectangle, TraceOutcome::BackgroundUndecided,
          TraceOutcome::Failure1, TraceOutcome::Failure2, TraceOutcome::TooSmall})
        EXPECT_GT(seen[o], 0) << static_cast<int>(o);
}

}  // namespace
}  // namespace zuna

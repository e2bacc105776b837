// GIFs written by the project's own GIF writer read right: the first frame's size, not the
// screen's, past looping and control extensions; comments handed back joined, of a huge
// comment only its beginning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gifwriter/gif_writer.h"
#include "picinfo/picinfo.h"
#include "picinfo_fixtures.h"

namespace zuna {
namespace {

gif::Frame Frame(int w, int h, int left, int top, int delayCs, int transparent) {
    gif::Frame f;
    f.width = w;
    f.height = h;
    f.left = left;
    f.top = top;
    f.delayCs = delayCs;
    f.transparentIndex = transparent;
    f.indices.resize(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < f.indices.size(); ++i) f.indices[i] = static_cast<uint8_t>(i % 3);
    return f;
}

gif::Image Screen(int w, int h) {
    gif::Image image;
    image.screenWidth = w;
    image.screenHeight = h;
    image.palette = {0xFFFFFF, 0x000000, 0xC81E5A};
    return image;
}

std::string Write(const test::TempDir& dir, const std::string& name, const gif::Image& image) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(gif::WriteFile(path, image)) << name;
    return path;
}

TEST(GifWriterPictures, AnimatedLoopingGifGivesItsFirstFrame) {
    test::TempDir dir;
    gif::Image image = Screen(120, 90);
    image.loop = true;
    image.frames = {Frame(50, 40, 10, 20, 10, 0), Frame(120, 90, 0, 0, 10, -1),
                    Frame(7, 5, 3, 3, 20, 2)};
    const std::string path = Write(dir, "anim.gif", image);
    int32_t w = -7;
    int32_t h = -9;
    EXPECT_EQ(Get_Pic_Info(path, w, h), "");
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 40);
}

TEST(GifWriterPictures, CommentsAreTheResult) {
    test::TempDir dir;
    gif::Image image = Screen(33, 21);
    image.frames = {Frame(33, 21, 0, 0, 0, -1)};
    image.comments = {"ズナ", "-Tamo"};
    const std::string path = Write(dir, "comment.gif", image);
    int32_t w = -7;
    int32_t h = -9;
    EXPECT_EQ(Get_Pic_Info(path, w, h), "ズナ-Tamo");
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 21);
}

TEST(GifWriterPictures, LongCommentAcrossSubBlocks) {
    test::TempDir dir;
    gif::Image image = Screen(4, 4);
    image.loop = true;
    image.frames = {Frame(4, 4, 0, 0, 5, 1), Frame(2, 2, 1, 1, 5, 1)};
    // 600 bytes: sub-blocks of at most 255 bytes cut characters of three bytes in half.
    std::string comment;
    for (int i = 0; i < 100; ++i) comment += "ズナ";
    image.comments = {comment};
    const std::string path = Write(dir, "long.GIF", image);
    int32_t w = -7;
    int32_t h = -9;
    EXPECT_EQ(Get_Pic_Info(path, w, h), comment);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
}

// A comment of any length costs the probe only its beginning, which is all the caller looks
// at: whether the joined text begins with "error".
TEST(GifWriterPictures, HugeCommentsKeepTheirBeginning) {
    test::TempDir dir;
    const std::string huge(16 * 1024 * 1024, 'x');
    std::string nameHuge;
    for (int i = 0; i < 4 * 1024 * 1024; ++i) nameHuge += "ズナ";
    struct Case {
        const char* name;
        std::vector<std::string> comments;
        std::string begins;
    } cases[] = {
        {"error.gif", {"er", "ror" + huge}, "errorxxx"},
        {"later.gif", {"ok", huge, "error"}, "okxxx"},
        {"kana.gif", {nameHuge}, "ズナズナ"},
        {"after.gif", {huge, "error"}, "xxx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gif::Image image = Screen(6, 5);
        image.frames = {Frame(6, 5, 0, 0, 0, -1)};
        image.comments = c.comments;
        const std::string path = Write(dir, c.name, image);
        int32_t w = -7;
        int32_t h = -9;
        const std::string result = Get_Pic_Info(path, w, h);
        EXPECT_EQ(result.compare(0, c.begins.size(), c.begins), 0) << result.substr(0, 20);
        EXPECT_LT(result.size(), 64u * 1024);
        EXPECT_EQ(w, 6);
        EXPECT_EQ(h, 5);
    }
}

}  // namespace
}  // namespace zuna

// The byte readers and the file reader under them: values, how far each moves the
// position, and zero bytes past the end of the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "picinfo/byte_readers.h"
#include "picinfo/picfile.h"
#include "picinfo_fixtures.h"

namespace zuna {
namespace {

using test::Bytes;
using test::TempDir;

struct NumberCase {
    const char* reader;
    std::function<int32_t(PicFile&, int64_t&)> read;
    int64_t at;
    int32_t value;
    int64_t advance;
};

TEST(ByteReaders, NumbersAndPositions) {
    TempDir dir;
    // 0   1   2   3   4   5   6   7   8   9
    // 01  02  FF  FE  80  00  00  01  7F  FF
    const std::string path = dir.write(
        "n.bin", Bytes().u8({0x01, 0x02, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01, 0x7F, 0xFF}));
    const NumberCase cases[] = {
        {"Read_Byte", Read_Byte, 2, 255, 1},
        {"Read_BE16", Read_BE16, 0, 0x0102, 2},
        {"Read_BE16 above 32767", Read_BE16, 2, 0xFFFE, 2},
        {"Read_LE16", Read_LE16, 0, 0x0201, 2},
        {"Read_LE16 above 32767", Read_LE16, 2, 0xFEFF, 2},
        {"Read_BE32", Read_BE32, 4, static_cast<int32_t>(0x80000001u), 4},
        {"Read_BE32 wraps", Read_BE32, 2, static_cast<int32_t>(0xFFFE8000u), 4},
        {"Read_LE32", Read_LE32, 6, static_cast<int32_t>(0xFF7F0100u), 4},
        {"Read_Byte past the end", Read_Byte, 10, 0, 1},
        {"Read_BE16 across the end", Read_BE16, 9, 0xFF00, 2},
        {"Read_LE16 across the end", Read_LE16, 9, 0x00FF, 2},
        {"Read_BE32 far past the end", Read_BE32, 1000000, 0, 4},
    };
    PicFile file(path);
    ASSERT_TRUE(file.isOpen());
    for (const NumberCase& c : cases) {
        int64_t pos = c.at;
        EXPECT_EQ(c.read(file, pos), c.value) << c.reader;
        EXPECT_EQ(pos, c.at + c.advance) << c.reader;
    }
}

TEST(ByteReaders, MarkersAndText) {
    TempDir dir;
    const std::string path = dir.write(
        "t.bin", Bytes().u8({0xFF, 0xD8, 0x0A, 0x0B}).text("Zuna").u8({0x80, 'x'}).text("ズナ"));
    PicFile file(path);
    ASSERT_TRUE(file.isOpen());
    int64_t pos = 0;
    EXPECT_EQ(Read_Marker(file, pos), "FFD8");
    EXPECT_EQ(Read_Marker(file, pos), "0A0B");
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(Read_Chars(file, pos, 0), "");
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(Read_Chars(file, pos, 4), "Zuna");
    EXPECT_EQ(Read_Chars(file, pos, 2), "\uFFFDx");  // a stray continuation byte
    EXPECT_EQ(Read_Chars(file, pos, 6), "ズナ");
    EXPECT_EQ(pos, 16);
    EXPECT_EQ(Read_Chars(file, pos, 2), std::string(2, '\0'));
    EXPECT_EQ(Read_Marker(file, pos), "0000");
    EXPECT_EQ(pos, 20);
}

TEST(ByteReaders, SubBlocks) {
    TempDir dir;
    // Two sub-blocks and the terminator, then one that runs past the end of the file.
    const std::string path = dir.write(
        "s.bin", Bytes().u8({3}).text("abc").u8({2}).text("de").u8({0, 0x2C, 4}).text("xy"));
    PicFile file(path);
    ASSERT_TRUE(file.isOpen());
    int64_t pos = 0;
    EXPECT_EQ(Read_Sub_Blocks(file, pos), "abcde");
    EXPECT_EQ(pos, 8);  // after the zero byte
    int64_t skip = 0;
    Skip_Sub_Blocks(file, skip);
    EXPECT_EQ(skip, 8);
    pos = 9;
    EXPECT_EQ(Read_Sub_Blocks(file, pos), std::string("xy\0\0", 4));
    EXPECT_EQ(pos, 15);
    pos = 100;
    EXPECT_EQ(Read_Sub_Blocks(file, pos), "");
    EXPECT_EQ(pos, 101);

    // Keeping only the beginning ends the walk at the same place.
    for (const auto& [keep, kept] : {std::pair<std::size_t, std::string>{0, ""},
                                     {2, "ab"},
                                     {3, "abc"},
                                     {4, "abcd"},
                                     {99, "abcde"}}) {
        SCOPED_TRACE(keep);
        pos = 0;
        EXPECT_EQ(Read_Sub_Blocks(file, pos, keep), kept);
        EXPECT_EQ(pos, 8);
    }
}

TEST(ByteReaders, HexText) {
    EXPECT_EQ(HexText(0), "0");
    EXPECT_EQ(HexText(2), "2");
    EXPECT_EQ(HexText(0x1F), "1F");
    EXPECT_EQ(HexText(255), "FF");
}

TEST(PicFile, ReadsAcrossBlocksAndFarOffsets) {
    TempDir dir;
    Bytes b;
    for (int i = 0; i < 10000; ++i) b.u8({i % 251});
    const std::string path = dir.write("big.bin", b);
    PicFile file(path);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), 10000);
    unsigned char got[20];
    file.read(4090, got, sizeof got);  // spans the first block boundary
    for (int i = 0; i < 20; ++i) EXPECT_EQ(got[i], (4090 + i) % 251) << i;
    file.read(9995, got, 10);  // half past the end
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], i < 5 ? (9995 + i) % 251 : 0) << i;
    file.read(3, got, 1);  // back to the start after a later block
    EXPECT_EQ(got[0], 3);
    file.read(-2, got, 4);  // before the start reads as zero
    EXPECT_EQ(got[0], 0);
    EXPECT_EQ(got[2], 0);
    EXPECT_EQ(got[3], 1);

    // A byte beyond 4 GiB in a sparse file: positions are 64-bit.
    const std::string sparse = dir.write("sparse.bin", Bytes());
    std::filesystem::resize_file(sparse, (uint64_t{5} << 30) + 1);
    {
        std::FILE* f = std::fopen(sparse.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(::fseeko(f, static_cast<off_t>(uint64_t{5} << 30), SEEK_SET), 0);
        std::fputc(0xAB, f);
        std::fclose(f);
    }
    PicFile far(sparse);
    ASSERT_TRUE(far.isOpen());
    int64_t pos = int64_t{5} << 30;
    EXPECT_EQ(Read_Byte(far, pos), 0xAB);
}

TEST(PicFile, ClosedFilesReadAsZero) {
    PicFile missing("/nonexistent/zuna/file.gif");
    EXPECT_FALSE(missing.isOpen());
    int64_t pos = 0;
    EXPECT_EQ(Read_BE32(missing, pos), 0);
    EXPECT_EQ(pos, 4);
}

}  // namespace
}  // namespace zuna

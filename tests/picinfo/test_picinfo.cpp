// The picture header probe on small fixtures: every result text, the sizes, and the outputs
// left alone (preset to -7 and -9) on every path that does not read them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "picinfo/picinfo.h"
#include "picinfo_fixtures.h"

namespace zuna {
namespace {

using test::Bytes;
using test::TempDir;

// No fixture stores -7 or -9 as a size, so an output that still holds them was not written.
constexpr int32_t kW = -7;
constexpr int32_t kH = -9;

// The folder is made at the first call and shared by the tests that write files, so file names
// must not clash between them; ReaderTest puts the case name in front for that reason.
const TempDir& Dir() {
    static TempDir dir;
    return dir;
}

// ---- fixtures -------------------------------------------------------------------------

Bytes Bmp(int32_t w, int32_t h, const std::string& sig = "BM") {
    // The file header takes 14 bytes and the info header 40, which gives the 54 stored as the
    // pixel offset. Width lies at offset 18 and height at 22, both as signed 32-bit numbers; the
    // casts keep the bits of a negative height.
    Bytes b;
    b.text(sig).le32(54 + 4).le32(0).le32(54);  // file header
    b.le32(40).le32(static_cast<uint32_t>(w)).le32(static_cast<uint32_t>(h)).le16(1).le16(24);
    return b.fill(24).fill(4, 0x7F);
}

Bytes BmpCore(uint16_t w, uint16_t h) {
    // The old 12-byte header ends at 14 + 12 = 26. Width and height are 16-bit here, at offsets 18
    // and 20, so a reader has to look at the header size at offset 14 before it can tell which
    // layout follows.
    Bytes b;
    b.text("BM").le32(26 + 4).le32(0).le32(26);
    return b.le32(12).le16(w).le16(h).le16(1).le16(24).fill(4, 0x7F);
}

Bytes Png(uint32_t w, uint32_t h) {
    // Eight signature bytes, the chunk length at 8, the chunk name at 12, width at 16 and height
    // at 20. The last four bytes sit where the chunk's checksum belongs but are the same for every
    // size; the cases still expect success, so the probe must not check them.
    Bytes b;
    b.u8({0x89}).text("PNG").u8({0x0D, 0x0A, 0x1A, 0x0A});
    return b.be32(13).text("IHDR").be32(w).be32(h).u8({8, 6, 0, 0, 0}).be32(0x12345678);
}

Bytes Seg(int marker, const Bytes& payload) {
    // The length field counts its own two bytes but not the marker. The largest payload, 65533,
    // gives a length of 65535 and takes 65537 bytes in the file. By their lengths, 256 such
    // segments come to 16,776,960 bytes, just under 16 MiB (16,777,216), and one more goes over.
    Bytes b;
    b.u8({0xFF, marker}).be16(static_cast<uint32_t>(payload.data.size() + 2));
    return b.append(payload);
}
Bytes Payload(std::size_t n, int byte = 0x11) {
    return Bytes().fill(n, byte);
}
Bytes Soi() {
    return Bytes().u8({0xFF, 0xD8});
}
// 18 bytes: the next segment after SOI and APP0 starts at offset 20.
Bytes App0() {
    return Seg(0xE0, Bytes().text("JFIF").u8({0, 1, 2, 0, 0, 1, 0, 1, 0, 0}));
}
Bytes Sof(int marker, uint16_t w, uint16_t h) {
    // A frame header stores height before width, the reverse of the parameters here. A reader that
    // swaps them fails on each case whose two sizes differ.
    return Seg(marker, Bytes().u8({8}).be16(h).be16(w).u8({1, 1, 0x11, 0}));
}
Bytes Com(const std::string& text) {
    return Seg(0xFE, Bytes().text(text));
}
Bytes Sos() {
    // The ten bytes of scan data come after the segment and are not covered by its length.
    return Seg(0xDA, Bytes().u8({1, 1, 0, 0, 63, 0})).fill(10, 0x55);
}

Bytes Repeated(const Bytes& part, int times) {
    Bytes b;
    for (int i = 0; i < times; ++i) b.append(part);
    return b;
}

Bytes GifHeader(int flags, const std::string& sig = "GIF89a") {
    // The top flag bit announces a colour table and the low three bits, n, give it 2^(n+1) entries
    // of three bytes: 0xF7 adds 3 << 8 = 768 bytes, 0x80 adds 6, and 0x07 adds none. The screen
    // size of 120 x 90 is never an expected result, so a probe that reports it instead of the
    // image's size fails.
    Bytes b;
    b.text(sig).le16(120).le16(90).u8({flags, 0, 0});
    if (flags & 0x80) b.fill(3u << ((flags & 7) + 1), 0x42);
    return b;
}
Bytes Gce() {
    // A graphic control extension: a block of four bytes, then the zero that ends the sub-blocks.
    return Bytes().u8({0x21, 0xF9, 4, 0, 10, 0, 0, 0});
}
Bytes Image(uint16_t w, uint16_t h) {
    // The descriptor holds left and top before width and height, so the size starts five bytes
    // after the 0x2C. The data behind it is a code size of 8, one sub-block of two bytes and the
    // terminator.
    Bytes b;
    b.u8({0x2C}).le16(10).le16(5).le16(w).le16(h).u8({0});
    return b.u8({8, 2, 0x4C, 0x01, 0});
}
Bytes Netscape() {
    // An application extension opens with an 11-byte block for its name; the loop data follows as
    // an ordinary sub-block of three bytes.
    return Bytes().u8({0x21, 0xFF, 11}).text("NETSCAPE2.0").u8({3, 1, 0, 0, 0});
}
Bytes GifComment(const std::vector<std::string>& subBlocks) {
    // Each string becomes one sub-block behind a single length byte, so it must have 1 to 255
    // bytes. An empty string would write a zero, which ends the comment early.
    Bytes b;
    b.u8({0x21, 0xFE});
    for (const std::string& s : subBlocks) b.u8({int(s.size())}).text(s);
    return b.u8({0});
}
Bytes PlainText() {
    // The 12 bytes of layout data carry their own length byte, so the whole extension can be
    // skipped as a chain of sub-blocks.
    Bytes b;
    b.u8({0x21, 0x01, 12}).fill(12, 0x33);
    return b.u8({5}).text("hello").u8({0});
}
Bytes Trailer() {
    return Bytes().u8({0x3B});
}

template <typename... Parts>
Bytes Cat(const Parts&... parts) {
    // The fold over the comma operator appends from left to right, so the arguments stand in file
    // order.
    Bytes b;
    (b.append(parts), ...);
    return b;
}

// ---- the readers ----------------------------------------------------------------------

struct ReaderCase {
    // Serves as the GoogleTest parameter name and as the start of the file name. It may therefore
    // hold only letters, digits and underscores, and must be unique within its suite.
    const char* name;
    const char* file;  // name under the temporary folder: its extension picks the reader
    Bytes bytes;
    std::string result;
    bool sized;  // false: width and height must keep -7 and -9
    int32_t width;
    int32_t height;
};

ReaderCase Sized(const char* name, const char* file, Bytes b, std::string r, int32_t w, int32_t h) {
    return {name, file, std::move(b), std::move(r), true, w, h};
}
// Expects the preset values back, so the same two comparisons that check a size also prove that
// nothing was written.
ReaderCase Unsized(const char* name, const char* file, Bytes b, std::string r) {
    return {name, file, std::move(b), std::move(r), false, kW, kH};
}

const std::string kMarker = "error4 未確認のﾏｰｶ：";
// The number after either text is hexadecimal without padding in the GIF cases: label 0x02 shows
// as "2" and a block byte of zero as "0".
const std::string kExt = "error4 未確認の拡張：";
// The address is the marker's offset counted from one. After SOI (2 bytes) and APP0 (18) the next
// marker lies at offset 20 and is reported as 21. After SOI and a thousand empty comments of four
// bytes each, the next one lies at 4002 and is reported as 4003.
std::string JpegError(const std::string& m, int at) {
    return kMarker + m + " ｱﾄﾞﾚｽ：" + std::to_string(at);
}

class ReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTest, ResultAndSize) {
    const ReaderCase& c = GetParam();
    // The case's file name goes last so that its extension survives; the extension is what picks
    // the reader.
    const std::string path = Dir().write(c.name + std::string("_") + c.file, c.bytes);
    int32_t w = kW;
    int32_t h = kH;
    // Counted after the fixture is written and compared with a second count after the probe. The
    // descriptor used for counting is in both numbers and cancels out, and so do those the process
    // already held.
    const int filesBefore = test::OpenFileCount();
    EXPECT_EQ(Get_Pic_Info(path, w, h), c.result);
    EXPECT_EQ(test::OpenFileCount(), filesBefore) << "the file was left open";
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
}

std::string CaseName(const testing::TestParamInfo<ReaderCase>& info) {
    return info.param.name;
}

// Only the two signature letters, in either case, decide whether a file is taken as a bitmap. A
// file cut off after ten bytes therefore passes and gives 0 x 0, because bytes past the end read
// as zero, while a single "B" fails with error2. A negative height comes back with its sign, and
// 40000 in a 16-bit field stays positive.
INSTANTIATE_TEST_SUITE_P(
    Bmp, ReaderTest,
    testing::Values(
        Sized("info_header", "a.bmp", Bmp(200, 100), "", 200, 100),
        Sized("lower_case_signature", "a.bmp", Bmp(3, 4, "bm"), "", 3, 4),
        Sized("top_down_as_stored", "a.bmp", Bmp(64, -32), "", 64, -32),
        Sized("core_header_16_bit_sizes", "a.bmp", BmpCore(300, 40000), "", 300, 40000),
        Sized("header_cut_short_reads_zero", "a.bmp", Bytes().text("BM").le32(0).le32(0), "", 0, 0),
        Unsized("jpeg_named_bmp", "a.bmp", Cat(Soi(), App0(), Sof(0xC0, 8, 8)), "error2"),
        Unsized("empty_file", "a.bmp", Bytes(), "error2"),
        Unsized("one_byte", "a.bmp", Bytes().text("B"), "error2")),
    CaseName);

// What must match is the first byte, the letters PNG and the chunk name IHDR, with letters in any
// case; the four bytes after "PNG" are ignored. Sizes are unsigned in the file but returned in
// signed 32-bit numbers, so 0x80000000 becomes INT32_MIN and 0xFFFFFFFF becomes -1.
INSTANTIATE_TEST_SUITE_P(Png, ReaderTest,
                         testing::Values(Sized("standard", "a.png", Png(640, 480), "", 640, 480),
                                         Sized(
                                             "damaged_signature_tail", "a.png",
                                             [] {
                                                 Bytes b = Png(5, 6);
                                                 // Clears the line-end bytes of the signature,
                                                 // offsets 4 to 7.
                                                 b.data[4] = b.data[5] = b.data[6] = b.data[7] = 0;
                                                 return b;
                                             }(),
                                             "", 5, 6),
                                         Sized(
                                             "letters_in_any_case", "a.png",
                                             [] {
                                                 Bytes b = Png(9, 10);
                                                 b.data[1] = 'p';
                                                 b.data[13] = 'h';
                                                 return b;
                                             }(),
                                             "", 9, 10),
                                         Sized("size_wraps_to_signed", "a.png",
                                               Png(0x80000000u, 0xFFFFFFFFu), "", INT32_MIN, -1),
                                         Unsized("gif_named_png", "a.png",
                                                 Cat(GifHeader(0), Image(1, 1)), "error2"),
                                         Unsized(
                                             "first_chunk_not_ihdr", "a.png",
                                             [] {
                                                 Bytes b = Png(5, 6);
                                                 // Offsets 12 to 15 hold the chunk name, so IHDR
                                                 // becomes gAMA. The signature stays intact, which
                                                 // leaves the chunk name as the reason for the
                                                 // refusal.
                                                 b.data[12] = 'g';
                                                 b.data[13] = 'A';
                                                 b.data[14] = 'M';
                                                 b.data[15] = 'A';
                                                 return b;
                                             }(),
                                             "error2"),
                                         Unsized(
                                             "first_byte_not_137", "a.png",
                                             [] {
                                                 Bytes b = Png(5, 6);
                                                 // One less than the required 0x89, with the rest of
                                                 // the file valid.
                                                 b.data[0] = 0x88;
                                                 return b;
                                             }(),
                                             "error2")),
                         CaseName);

// The walk jumps by segment lengths and does not search for markers: 40000 bytes of 0xFF inside a
// segment do no harm, but a fill byte before a marker is an error. A length of 0 or 1 can't cover
// its own field and is refused at its marker. A scan or the end of the image before a frame ends
// the walk without a size and returns the comment so far, whereas an unknown marker replaces that
// comment with the error. After a thousand comments the frame itself is still read.
INSTANTIATE_TEST_SUITE_P(
    Jpeg, ReaderTest,
    testing::Values(
        Sized("jfif", "a.jpg",
              Cat(Soi(), App0(), Seg(0xDB, Payload(65)), Seg(0xDB, Payload(65)),
                  Sof(0xC0, 320, 240), Sos()),
              "", 320, 240),
        Sized("large_exif_segment", "a.jpg",
              Cat(Soi(), Seg(0xE1, Bytes().text("Exif").u8({0, 0}).fill(40000, 0xFF)),
                  Sof(0xC0, 100, 50)),
              "", 100, 50),
        Sized("tables_restart_and_app15_skipped", "a.jpg",
              Cat(Soi(), Seg(0xC4, Payload(30)), Seg(0xDD, Bytes().be16(4)), Seg(0xEF, Payload(3)),
                  Sof(0xC0, 7, 5)),
              "", 7, 5),
        Sized("comment", "a.jpg", Cat(Soi(), App0(), Com("ズナ hello"), Sof(0xC0, 2, 3)),
              "ズナ hello", 2, 3),
        Sized("later_comment_wins", "a.jpg",
              Cat(Soi(), Com("first"), Com("second"), Sof(0xC0, 2, 3)), "second", 2, 3),
        Sized("empty_comment", "a.jpg", Cat(Soi(), Com("x"), Com(""), Sof(0xC0, 2, 3)), "", 2, 3),
        Sized("invalid_utf8_comment", "a.jpg",
              Cat(Soi(), Seg(0xFE, Bytes().u8({'a', 0xFF, 'b'})), Sof(0xC0, 2, 3)), "a\uFFFDb", 2,
              3),
        Sized("sizes_above_32767", "a.jpeg", Cat(Soi(), Sof(0xC0, 40000, 65535)), "", 40000, 65535),
        Unsized("scan_before_frame", "a.jpg", Cat(Soi(), App0(), Com("c"), Sos()), "c"),
        Unsized("end_of_image", "a.jpg", Cat(Soi(), Bytes().u8({0xFF, 0xD9})), ""),
        Unsized("progressive", "a.jpg", Cat(Soi(), App0(), Sof(0xC2, 8, 8)), JpegError("FFC2", 21)),
        Unsized("fill_bytes", "a.jpg", Cat(Soi(), App0(), Bytes().u8({0xFF}), Sof(0xC0, 8, 8)),
                JpegError("FFFF", 21)),
        Unsized("jpg_extension_marker_after_app15", "a.jpg", Cat(Soi(), Seg(0xF0, Payload(2))),
                JpegError("FFF0", 3)),
        Unsized("comment_then_unknown_marker", "a.jpg", Cat(Soi(), Com("c"), Sof(0xC1, 8, 8)),
                JpegError("FFC1", 8)),
        Unsized("cut_short_after_app0", "a.jpg", Cat(Soi(), App0()), JpegError("0000", 21)),
        Unsized("length_zero", "a.jpg", Cat(Soi(), Bytes().u8({0xFF, 0xE1, 0, 0}), Sof(0xC0, 1, 1)),
                JpegError("FFE1", 3)),
        Unsized("length_one_comment", "a.jpg",
                Cat(Soi(), Bytes().u8({0xFF, 0xFE, 0, 1}), Sof(0xC0, 1, 1)), JpegError("FFFE", 3)),
        Unsized("frame_length_one", "a.jpg",
                Cat(Soi(), Bytes().u8({0xFF, 0xC0, 0, 1, 8, 0, 5, 0, 6})), JpegError("FFC0", 3)),
        // A decoder pays for segments with the square of their number: a thousand, or 16 MiB
        // of them, and no more.
        Sized("a_thousand_segments", "a.jpg", Cat(Soi(), Repeated(Com(""), 1000), Sof(0xC0, 2, 3)),
              "", 2, 3),
        Unsized("more_segments_than_a_camera_writes", "a.jpg",
                Cat(Soi(), Repeated(Com(""), 1001), Sof(0xC0, 2, 3)), JpegError("FFFE", 4003)),
        Sized("sixteen_mebibytes_of_segments", "a.jpg",
              Cat(Soi(), Repeated(Seg(0xE1, Payload(65533)), 256), Sof(0xC0, 2, 3)), "", 2, 3),
        Unsized("more_bytes_of_segments", "a.jpg",
                Cat(Soi(), Repeated(Seg(0xE1, Payload(65533)), 257), Sof(0xC0, 2, 3)),
                JpegError("FFE1", 2 + 256 * 65537 + 1)),
        Unsized("not_starting_with_ffd8", "a.jpg", Cat(Bytes().u8({0xFF, 0xD9}), Sof(0xC0, 1, 1)),
                "error2"),
        Unsized("bmp_named_jpg", "a.jpg", Bmp(4, 4), "error2")),
    CaseName);

// Unlike JPEG, where the last comment wins, GIF comments are joined. The bytes are joined before
// they are decoded, so a character split between sub-blocks (E3 82, then BA) survives. The walk
// ends at the first image, even when a larger one follows, or at the trailer, which returns the
// comment without a size. Past the end the file reads as zeros: a comment cut short meets a zero
// length, ends there, and the next block byte, also zero, is reported as unknown. Such an error
// drops any comment collected before it.
INSTANTIATE_TEST_SUITE_P(
    Gif, ReaderTest,
    testing::Values(
        Sized("global_table_256_control_and_image", "a.gif",
              Cat(GifHeader(0xF7), Gce(), Image(100, 80), Trailer()), "", 100, 80),
        Sized("no_global_table", "a.gif", Cat(GifHeader(0x07), Image(3, 2), Trailer()), "", 3, 2),
        Sized("global_table_of_two", "a.gif", Cat(GifHeader(0x80), Image(4, 5)), "", 4, 5),
        Sized("animated_first_frame", "a.gif",
              Cat(GifHeader(0xF1), Netscape(), Gce(), Image(50, 40), Gce(), Image(120, 90),
                  Trailer()),
              "", 50, 40),
        Sized("plain_text_skipped", "a.gif", Cat(GifHeader(0), PlainText(), Image(6, 7)), "", 6, 7),
        Sized("comment", "a.gif", Cat(GifHeader(0xF7), GifComment({"Hello"}), Gce(), Image(1, 2)),
              "Hello", 1, 2),
        Sized("comments_joined", "a.gif",
              Cat(GifHeader(0), GifComment({"ab"}), Gce(), GifComment({"cd"}), Image(1, 2)), "abcd",
              1, 2),
        Sized("comment_character_across_sub_blocks", "a.gif",
              Cat(GifHeader(0), GifComment({"\xE3\x82", "\xBA\xE3\x83\x8A"}), Image(1, 2)), "ズナ",
              1, 2),
        Sized("lower_case_signature", "a.gif", Cat(GifHeader(0, "gif87a"), Image(8, 9)), "", 8, 9),
        Sized("sizes_above_32767", "a.gif", Cat(GifHeader(0), Image(65535, 40000)), "", 65535,
              40000),
        Unsized("trailer_before_image", "a.gif", Cat(GifHeader(0), GifComment({"c"}), Trailer()),
                "c"),
        Unsized("extension_label_02", "a.gif",
                Cat(GifHeader(0), GifComment({"c"}), Bytes().u8({0x21, 0x02, 0}), Image(1, 1)),
                kExt + "2"),
        Unsized("block_byte_00", "a.gif", Cat(GifHeader(0), Bytes().u8({0}), Image(1, 1)),
                kMarker + "0"),
        Unsized("block_byte_ff", "a.gif", Cat(GifHeader(0), GifComment({"c"}), Bytes().u8({0xFF})),
                kMarker + "FF"),
        Unsized("cut_short_after_header", "a.gif", GifHeader(0xF7), kMarker + "0"),
        Unsized("comment_running_past_the_end", "a.gif",
                Cat(GifHeader(0), Bytes().u8({0x21, 0xFE, 16}).text("abc")), kMarker + "0"),
        Unsized("png_named_gif", "a.gif", Png(1, 1), "error2")),
    CaseName);

// ---- dispatch by extension -------------------------------------------------------------

struct DispatchCase {
    const char* name;
    // Names that differ only in case, such as d.bmp and d.BMP, are meant as separate files.
    std::string file;  // relative to the temporary folder
    Bytes bytes;
    std::string result;
    bool sized;
};

class DispatchTest : public testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchTest, ChoosesReaderByExtension) {
    // The four fixtures are all 2 x 3, so one pair of expected sizes serves whichever reader is
    // chosen.
    const DispatchCase& c = GetParam();
    const std::string path = Dir().write(c.file, c.bytes);
    int32_t w = kW;
    int32_t h = kH;
    EXPECT_EQ(Get_Pic_Info(path, w, h), c.result);
    EXPECT_EQ(w, c.sized ? 2 : kW);
    EXPECT_EQ(h, c.sized ? 3 : kH);
}

// Each of these is valid for its own reader, so a failing dispatch case can only come from the
// file name.
const Bytes kBmp = Bmp(2, 3);
const Bytes kJpg = Cat(Soi(), Sof(0xC0, 2, 3));
const Bytes kGif = Cat(GifHeader(0), Image(2, 3));
const Bytes kPng = Png(2, 3);

// An extension without a reader gives error0 even when the content is good, as for the JPEG named
// d.jpe. A known extension is taken at its word: a bitmap named d.png goes to the PNG reader,
// which answers error2.
INSTANTIATE_TEST_SUITE_P(
    Extensions, DispatchTest,
    testing::Values(DispatchCase{"Bmp_mixed_case", "d.Bmp", kBmp, "", true},
                    DispatchCase{"bmp_lower", "d.bmp", kBmp, "", true},
                    DispatchCase{"BMP_upper", "d.BMP", kBmp, "", true},
                    DispatchCase{"jpeg", "d.jpeg", kJpg, "", true},
                    DispatchCase{"JPG", "d.JPG", kJpg, "", true},
                    DispatchCase{"Gif", "d.Gif", kGif, "", true},
                    DispatchCase{"pNg", "d.pNg", kPng, "", true},
                    DispatchCase{"last_dot_counts", "d.gif.bmp", kBmp, "", true},
                    DispatchCase{"jpe", "d.jpe", kJpg, "error0", false},
                    DispatchCase{"tif", "d.tif", kBmp, "error0", false},
                    DispatchCase{"no_dot", "dbmp", kBmp, "error0", false},
                    DispatchCase{"trailing_dot", "d.", kBmp, "error0", false},
                    DispatchCase{"extension_by_name_not_content", "d.png", kBmp, "error2", false}),
    [](const testing::TestParamInfo<DispatchCase>& i) { return std::string(i.param.name); });

TEST(GetPicInfo, NamesWithoutUsableExtension) {
    // The same two variables go through all three calls and are checked once at the end, since
    // none of the calls may write to them.
    int32_t w = kW;
    int32_t h = kH;
    EXPECT_EQ(Get_Pic_Info("", w, h), "error0");
    // A relative name whose only dot is its first character.
    EXPECT_EQ(Get_Pic_Info(".bmp", w, h), "error0");
    // A dot inside a folder name: the extension is "b/c".
    std::filesystem::create_directories(Dir().file("a.b"));
    const std::string inFolder = Dir().write("a.b/c", kBmp);
    EXPECT_EQ(Get_Pic_Info(inFolder, w, h), "error0");
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
}

TEST(GetPicInfo, MissingFileAndFolderGiveError1ForEveryReader) {
    std::filesystem::create_directories(Dir().file("folder.bmp"));
    for (const char* ext : {"bmp", "jpg", "jpeg", "gif", "png"}) {
        // The folder carries a valid extension, so the name passes and only opening it as a
        // picture can fail. The first round makes folder.bmp a second time, which
        // create_directories accepts.
        std::filesystem::create_directories(Dir().file(std::string("folder.") + ext));
        int32_t w = kW;
        int32_t h = kH;
        EXPECT_EQ(Get_Pic_Info(Dir().file(std::string("folder.") + ext), w, h), "error1") << ext;
        EXPECT_EQ(Get_Pic_Info(Dir().file(std::string("nothing.") + ext), w, h), "error1") << ext;
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
    }
}

// ---- Get_Ext and Can_Open --------------------------------------------------------------

TEST(GetExt, LastDotAfterTheFirstCharacter) {
    // Only a dot at index 0 of the whole string is disregarded: ".bmp" has no extension, while the
    // last dot of "..bmp" is at index 1 and counts. Separators have no meaning here, so a hidden
    // file behind a folder, "/tmp/x/.bmp", does have one, and a dot in a folder name yields "b/c".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a.bmp", "bmp"},
        {"a.b.JPEG", "JPEG"},
        {".bmp", ""},
        {"..bmp", "bmp"},
        {"x.", ""},
        {"noext", ""},
        {"", ""},
        {"/tmp/a.b/c", "b/c"},
        {"C:\\a.b\\c", "b\\c"},
        {"/tmp/x/.bmp", "bmp"},
        {"ズナ.gif", "gif"},
    };
    for (const auto& [name, ext] : cases) EXPECT_EQ(Get_Ext(name), ext) << name;
}

TEST(CanOpen, OnlyReadableRegularFiles) {
    const std::string file = Dir().write("open.bmp", kBmp);
    EXPECT_TRUE(Can_Open(file));
    EXPECT_FALSE(Can_Open(""));
    EXPECT_FALSE(Can_Open(Dir().file("absent.bmp")));
    EXPECT_FALSE(Can_Open(Dir().path()));
    // A path that goes on below a regular file can't be resolved.
    EXPECT_FALSE(Can_Open(file + "/inner.bmp"));
    // The explicit length of 5 keeps the zero byte in the string. A C call would stop at it and
    // open the existing file in front, so the name has to be refused as a whole.
    EXPECT_FALSE(Can_Open(file + std::string("\0.bmp", 5)));
    // A FIFO without a writer must neither block the open nor be walked for ever.
    const std::string fifo = Dir().file("fifo.gif");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here; a probe
    // that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Can_Open(fifo));
    int32_t w = kW;
    int32_t h = kH;
    EXPECT_EQ(Get_Pic_Info(fifo, w, h), "error1");
}

TEST(CanOpen, UnreadableFile) {
    const std::string file = Dir().write("locked.png", kPng);
    // Mode 0 shuts out the owner too, which is who runs the test.
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    // The superuser reads files whatever their mode; for everyone else this one is shut.
    EXPECT_EQ(Can_Open(file), ::geteuid() == 0);
    ::chmod(file.c_str(), 0600);
}

// ---- large files -----------------------------------------------------------------------

// A picture whose header is followed by gigabytes (sparse, so the test costs no disk): the
// probe reads only the header, so it answers at once and needs no memory for the rest.
TEST(LargeFiles, OnlyTheHeaderIsRead) {
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"big.jpg", Cat(Soi(), App0(), Com("big"), Sof(0xC0, 4000, 3000))},
        {"big.gif", Cat(GifHeader(0xF7), Gce(), Image(4000, 3000))},
        {"big.png", Png(4000, 3000)},
        {"big.bmp", Bmp(4000, 3000)},
    };
    for (const auto& [name, bytes] : files) {
        const std::string path = Dir().write(name, bytes);
        // Growing the file adds a hole that reads as zeros. At 5 GiB the size no longer fits in 32
        // bits, so a probe that kept it in such a number would go wrong here.
        std::filesystem::resize_file(path, uint64_t{5} << 30);
        int32_t w = kW;
        int32_t h = kH;
        // The JPEG is the one fixture of the four with a comment, so the others return an empty
        // text.
        EXPECT_EQ(Get_Pic_Info(path, w, h), name == "big.jpg" ? "big" : "") << name;
        EXPECT_EQ(w, 4000) << name;
        EXPECT_EQ(h, 3000) << name;
        // Removed inside the loop, so no more than one of these files exists at a time.
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace zuna

/*
 * Decodes numbers, markers and text from a PicFile at a position the caller owns. Each reader
 * fetches its bytes with PicFile::read, which fills with zeros past the end, and then advances pos
 * by the full amount, so calls can be chained without checking for the end of the file.
 */
#include "picinfo/byte_readers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "text/text.h"

namespace zuna {

namespace {

// Text read from a picture file is UTF-8 here; anything that is not becomes U+FFFD.
std::string BytesToText(const unsigned char* bytes, std::size_t n) {
    return ToUtf8(ToU32(std::string_view(reinterpret_cast<const char*>(bytes), n)));
}

}  // namespace

int32_t Read_Byte(PicFile& file, int64_t& pos) {
    unsigned char b = 0;
    file.read(pos, &b, 1);
    pos += 1;
    return b;
}

int32_t Read_BE16(PicFile& file, int64_t& pos) {
    unsigned char b[2];
    file.read(pos, b, 2);
    pos += 2;
    return b[0] * 256 + b[1];
}

int32_t Read_LE16(PicFile& file, int64_t& pos) {
    unsigned char b[2];
    file.read(pos, b, 2);
    pos += 2;
    return b[1] * 256 + b[0];
}

int32_t Read_BE32(PicFile& file, int64_t& pos) {
    unsigned char b[4];
    file.read(pos, b, 4);
    pos += 4;
    // Unsigned arithmetic wraps without undefined behaviour; FF FF FF FE ends as -2.
    uint32_t v = 0;
    for (unsigned char c : b) v = v * 256u + c;
    return static_cast<int32_t>(v);
}

int32_t Read_LE32(PicFile& file, int64_t& pos) {
    unsigned char b[4];
    file.read(pos, b, 4);
    pos += 4;
    uint32_t v = 0;
    // Runs from the last byte, the most significant, down to the first.
    for (int i = 3; i >= 0; --i) v = v * 256u + b[i];
    return static_cast<int32_t>(v);
}

std::string Read_Marker(PicFile& file, int64_t& pos) {
    unsigned char b[2];
    file.read(pos, b, 2);
    pos += 2;
    char text[5];
    std::snprintf(text, sizeof text, "%02X%02X", b[0], b[1]);
    return text;
}

std::string Read_Chars(PicFile& file, int64_t& pos, int64_t n) {
    if (n <= 0) return {};
    // The buffer takes the full n bytes whatever the file holds, so the caller must bound n.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(n));
    file.read(pos, bytes.data(), bytes.size());
    pos += n;
    return BytesToText(bytes.data(), bytes.size());
}

std::string Read_Sub_Blocks(PicFile& file, int64_t& pos) {
    return Read_Sub_Blocks(file, pos, SIZE_MAX);
}

std::string Read_Sub_Blocks(PicFile& file, int64_t& pos, std::size_t keep) {
    std::vector<unsigned char> bytes;
    // Past the end of the file the length reads as zero, which ends the chain.
    for (int32_t n = Read_Byte(file, pos); n != 0; n = Read_Byte(file, pos)) {
        // bytes never grows beyond keep, so the subtraction cannot wrap. With keep 4096 and 4000
        // bytes held, a block of 255 gives 96.
        const std::size_t take = std::min(static_cast<std::size_t>(n), keep - bytes.size());
        if (take > 0) {
            const std::size_t old = bytes.size();
            bytes.resize(old + take);
            file.read(pos, bytes.data() + old, take);
        }
        // Advances by the whole block, not by take, to land on the next length byte.
        pos += n;
    }
    return BytesToText(bytes.data(), bytes.size());
}

void Skip_Sub_Blocks(PicFile& file, int64_t& pos) {
    for (int32_t n = Read_Byte(file, pos); n != 0; n = Read_Byte(file, pos)) pos += n;
}

std::string HexText(int32_t value) {
    // Room for eight digits and the terminator; a negative value prints as its unsigned pattern,
    // -1 as FFFFFFFF.
    char text[9];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
    return text;
}

}  // namespace zuna

#include <cstddef>

#include "picinfo/byte_readers.h"
#include "picinfo/picfile.h"
#include "picinfo/picinfo.h"
#include "picinfo/picinfo_texts.h"
#include "text/text.h"

namespace zuna {

namespace {

// Of the comment text only its beginning is ever looked at (a text that begins with "error"
// is a failure); this much is kept and the rest read past, so that a comment of any length
// costs neither memory nor conversion time.
constexpr std::size_t kCommentKept = 4096;

}  // namespace

std::string GIF_Info(const std::string& path, int32_t& width, int32_t& height) {
    if (!Can_Open(path)) return picinfo_text::kCannotOpen;
    PicFile file(path);
    if (!file.isOpen()) return picinfo_text::kCannotOpen;
    int64_t pos = 0;
    if (!EqualsAsciiIgnoreCase(Read_Chars(file, pos, 3), "GIF")) return picinfo_text::kBadSignature;

    pos = 10;
    const int32_t flags = Read_Byte(file, pos);
    int64_t p = 13;
    if (flags & 128) p += 3 * (int64_t{2} << (flags % 8));

    std::string result;
    for (;;) {
        pos = p;
        const int32_t b = Read_Byte(file, pos);
        if (b == 0x21) {
            const int32_t label = Read_Byte(file, pos);
            switch (label) {
                case 0x01:  // plain text: block size byte and its 12 bytes first
                    pos = p + 15;
                    Skip_Sub_Blocks(file, pos);
                    break;
                case 0xF9:  // graphic control: always this long
                    pos = p + 8;
                    break;
                case 0xFE:
                    result += Read_Sub_Blocks(
                        file, pos, result.size() < kCommentKept ? kCommentKept - result.size() : 0);
                    break;
                case 0xFF:  // application: block size byte and its 11 bytes first
                    pos = p + 14;
                    Skip_Sub_Blocks(file, pos);
                    break;
                default:
                    return picinfo_text::kUnknownExtension + HexText(label);
            }
            p = pos;
        } else if (b == 0x2C) {
            pos = p + 5;
            const int32_t w = Read_LE16(file, pos);
            const int32_t h = Read_LE16(file, pos);
            width = w;
            height = h;
            return result;
        } else if (b == 0x3B) {
            return result;
        } else {
            return picinfo_text::kUnknownMarker + HexText(b);
        }
    }
}

}  // namespace zuna

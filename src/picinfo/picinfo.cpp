/*
 * Picks a header reader by the file name's extension, compared without regard to ASCII case, and
 * holds the BMP reader itself. That reader moves through the file with one running offset, which
 * the read calls advance, and fills the caller's sizes last.
 */
#include "picinfo/picinfo.h"

#include "picinfo/byte_readers.h"
#include "picinfo/picfile.h"
#include "picinfo/picinfo_texts.h"
#include "text/text.h"

namespace zuna {

std::string Get_Pic_Info(const std::string& path, int32_t& width, int32_t& height) {
    const std::string e = Get_Ext(path);
    if (EqualsAsciiIgnoreCase(e, "BMP")) return BMP_Info(path, width, height);
    if (EqualsAsciiIgnoreCase(e, "JPG") || EqualsAsciiIgnoreCase(e, "JPEG"))
        return JPG_Info(path, width, height);
    if (EqualsAsciiIgnoreCase(e, "GIF")) return GIF_Info(path, width, height);
    if (EqualsAsciiIgnoreCase(e, "PNG")) return PNG_Info(path, width, height);
    return picinfo_text::kBadExtension;
}

std::string Get_Ext(const std::string& name) {
    const std::string::size_type dot = name.rfind('.');
    // A name that ends in a dot also gives the empty text, because substr accepts a start equal to
    // the length.
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

bool Can_Open(const std::string& path) {
    return PicFile(path).isOpen();
}

std::string BMP_Info(const std::string& path, int32_t& width, int32_t& height) {
    if (!Can_Open(path)) return picinfo_text::kCannotOpen;
    PicFile file(path);
    if (!file.isOpen()) return picinfo_text::kCannotOpen;
    int64_t pos = 0;
    if (!EqualsAsciiIgnoreCase(Read_Chars(file, pos, 2), "BM")) return picinfo_text::kBadSignature;
    pos = 14;
    // The old core header (12 bytes) keeps 16-bit sizes right after its size field; read by
    // the information header's offsets it would give nonsense.
    const bool coreHeader = Read_LE32(file, pos) == 12;
    int32_t w = 0;
    int32_t h = 0;
    if (coreHeader) {
        w = Read_LE16(file, pos);
        h = Read_LE16(file, pos);
    } else {
        // The header size at 14 has moved the offset to 18, so the height is read at 22 here but
        // at 20 in the 16-bit branch.
        w = Read_LE32(file, pos);
        h = Read_LE32(file, pos);
    }
    width = w;
    height = h;
    return {};
}

}  // namespace zuna

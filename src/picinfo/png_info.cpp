/*
 * Reads a PNG's pixel size from the fixed start of the file, giving up with a result text as soon
 * as a check fails.
 */
#include "picinfo/byte_readers.h"
#include "picinfo/picfile.h"
#include "picinfo/picinfo.h"
#include "picinfo/picinfo_texts.h"
#include "text/text.h"

namespace zuna {

std::string PNG_Info(const std::string& path, int32_t& width, int32_t& height) {
    if (!Can_Open(path)) return picinfo_text::kCannotOpen;
    PicFile file(path);
    if (!file.isOpen()) return picinfo_text::kCannotOpen;
    int64_t pos = 0;
    if (Read_Byte(file, pos) != 137) return picinfo_text::kBadSignature;
    if (!EqualsAsciiIgnoreCase(Read_Chars(file, pos, 3), "PNG")) return picinfo_text::kBadSignature;
    // The signature takes eight bytes, so the chunk length is at 8, its type at 12, the width at
    // 16 and the height at 20.
    pos = 8;
    Read_BE32(file, pos);  // the first chunk's length: IHDR's is fixed, so it is not needed
    if (!EqualsAsciiIgnoreCase(Read_Chars(file, pos, 4), "IHDR"))
        return picinfo_text::kBadSignature;
    const int32_t w = Read_BE32(file, pos);
    const int32_t h = Read_BE32(file, pos);
    width = w;
    height = h;
    return {};
}

}  // namespace zuna

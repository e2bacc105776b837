#include <string>

#include "picinfo/byte_readers.h"
#include "picinfo/decode_work.h"
#include "picinfo/picfile.h"
#include "picinfo/picinfo.h"
#include "picinfo/picinfo_texts.h"
#include "text/text.h"

namespace zuna {

namespace {

// Segments with a length field that the walk steps over: application segments, tables and
// the restart interval.
bool IsSkipped(const std::string& m) {
    if (m.size() == 4 && m.compare(0, 3, "FFE") == 0) return true;  // FFE0 to FFEF
    return m == "FFDB" || m == "FFC4" || m == "FFDD";
}

std::string UnknownMarker(const std::string& m, int64_t s) {
    return std::string(picinfo_text::kUnknownMarker) + m + picinfo_text::kAddress +
           std::to_string(s + 1);
}

}  // namespace

std::string JPG_Info(const std::string& path, int32_t& width, int32_t& height) {
    if (!Can_Open(path)) return picinfo_text::kCannotOpen;
    PicFile file(path);
    if (!file.isOpen()) return picinfo_text::kCannotOpen;
    int64_t pos = 0;
    if (Read_Marker(file, pos) != "FFD8") return picinfo_text::kBadSignature;

    int64_t s = 2;
    std::string result;
    // A decoder pays for many segments with the square of their number: a file of more, or of
    // more bytes of them, than any camera writes is refused where it passes the limit.
    int segments = 0;
    int64_t segmentBytes = 0;
    for (;;) {
        pos = s;
        const std::string m = Read_Marker(file, pos);
        if (m == "FFDA" || m == "FFD9") return result;
        const bool skipped = IsSkipped(m);
        if (!skipped && m != "FFFE" && m != "FFC0") return UnknownMarker(m, s);
        const int32_t length = Read_BE16(file, pos);
        // A length below 2 would point back into the segment itself; such a file is damaged
        // and the walk would never end.
        if (length < 2) return UnknownMarker(m, s);
        if (m == "FFC0") {
            Read_Byte(file, pos);  // sample precision
            const int32_t h = Read_BE16(file, pos);
            const int32_t w = Read_BE16(file, pos);
            height = h;
            width = w;
            return result;
        }
        if (++segments > kMaxJpegSegments || (segmentBytes += length) > kMaxJpegSegmentBytes)
            return UnknownMarker(m, s);
        if (m == "FFFE") result = Read_Chars(file, pos, length - 2);
        s += length + 2;
    }
}

}  // namespace zuna

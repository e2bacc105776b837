#pragma once
// The byte readers the picture readers share. Each reads at the current position of an
// open picture file and advances it past what it read; bytes past the end read as zero.

#include <cstddef>
#include <cstdint>
#include <string>

#include "picinfo/picfile.h"

namespace zuna {

// One byte, 0..255.
int32_t Read_Byte(PicFile& file, int64_t& pos);
// Two bytes, first byte x 256 + second byte: 0..65535.
int32_t Read_BE16(PicFile& file, int64_t& pos);
// Two bytes, second byte x 256 + first byte: 0..65535.
int32_t Read_LE16(PicFile& file, int64_t& pos);
// Four bytes big-endian, wrapping into a signed 32-bit value.
int32_t Read_BE32(PicFile& file, int64_t& pos);
// Four bytes little-endian, wrapping into a signed 32-bit value (the bitmap header's fields).
int32_t Read_LE32(PicFile& file, int64_t& pos);
// Two bytes as four upper-case hexadecimal digits, first byte first: FF D8 gives "FFD8".
std::string Read_Marker(PicFile& file, int64_t& pos);
// n bytes as text (UTF-8, invalid bytes as U+FFFD); the empty text for n <= 0.
std::string Read_Chars(PicFile& file, int64_t& pos, int64_t n);
// A chain of GIF data sub-blocks (length byte, that many bytes, until a zero length byte),
// their bytes joined and read as one text; the position ends after the zero byte.
std::string Read_Sub_Blocks(PicFile& file, int64_t& pos);
// The same, keeping only the first `keep` bytes of the chain and reading past the rest.
std::string Read_Sub_Blocks(PicFile& file, int64_t& pos, std::size_t keep);
// The same walk, keeping nothing.
void Skip_Sub_Blocks(PicFile& file, int64_t& pos);

// Upper-case hexadecimal without leading zeros: 2 gives "2", 255 gives "FF".
std::string HexText(int32_t value);

}  // namespace zuna

#pragma once
// A small GIF89a writer: global colour table, LZW-coded frames, comment and looping
// extensions. Plain C++, so tests and tools can make GIF files without an image library.

#include <cstdint>
#include <string>
#include <vector>

namespace zuna::gif {

struct Frame {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<uint8_t> indices;  // width * height palette indices, row by row
    int delayCs = 0;               // delay after this frame, in hundredths of a second
    int transparentIndex = -1;     // palette index shown as transparent, -1 for none
};

struct Image {
    int screenWidth = 0, screenHeight = 0;
    std::vector<uint32_t> palette;  // 0xRRGGBB, up to 256, padded to a power of two
    std::vector<Frame> frames;
    std::vector<std::string> comments;  // comment extensions, written before the first frame
    bool loop = false;                  // NETSCAPE2.0 application extension, endless loop
};

// The GIF file for the image, or an empty vector when the image cannot be written: no frame,
// an empty or too large palette, a frame outside the screen or with the wrong number of
// indices, an index beyond the palette, a size beyond 65535.
std::vector<uint8_t> Encode(const Image& image);

// Encodes the image and writes it to path; false when it cannot be encoded or written.
bool WriteFile(const std::string& path, const Image& image);

}  // namespace zuna::gif

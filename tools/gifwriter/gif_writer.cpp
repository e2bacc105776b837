/*
 * Turns an indexed image into the bytes of a GIF file and optionally saves them. Encode first has
 * the image validated, so the later steps can index tables and narrow sizes to 16 bits without
 * checks of their own. It then appends the header, colour table, extensions and frames to one
 * buffer in file order. Each frame's pixels go through lzwEncode, which packs codes with
 * BitWriter, and the result is cut into sub-blocks. An empty result is the failure signal that
 * WriteFile relies on.
 */
#include "gifwriter/gif_writer.h"

#include <algorithm>
#include <cstdio>

namespace zuna::gif {

namespace {

constexpr int kMaxCodes = 4096;

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Writes bytes as data sub-blocks of at most 255 bytes and the block terminator.
void putSubBlocks(std::vector<uint8_t>& out, const uint8_t* data, std::size_t size) {
    std::size_t pos = 0;
    while (pos < size) {
        // 600 bytes become blocks of 255, 255 and 90. Empty data yields the terminator alone.
        std::size_t n = size - pos < 255 ? size - pos : 255;
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data + pos, data + pos + n);
        pos += n;
    }
    out.push_back(0);
}

class BitWriter {
public:
    // Packs codes from the lowest bit up, as GIF requires. The code must fit in the given bits, or
    // it would spill into the next one. At most 7 bits wait between calls, so a 12-bit code brings
    // the total to 19 and the 32-bit accumulator cannot overflow.
    void put(int code, int bits) {
        acc_ |= static_cast<uint32_t>(code) << nbits_;
        nbits_ += bits;
        while (nbits_ >= 8) {
            bytes_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            nbits_ -= 8;
        }
    }
    std::vector<uint8_t>& finish() {
        // Pads the last partial byte with zero bits. Codes 4, 1 and 5 at 3 bits each come out as
        // 0x4C, 0x01.
        if (nbits_ > 0) bytes_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
        acc_ = 0;
        nbits_ = 0;
        return bytes_;
    }

private:
    std::vector<uint8_t> bytes_;
    uint32_t acc_ = 0;
    int nbits_ = 0;
};

// Variable-length LZW as GIF decoders expect it: the code size grows when the next code no
// longer fits, and a clear code restarts the table when it is full (no deferred clear, which
// some readers mishandle).
std::vector<uint8_t> lzwEncode(const std::vector<uint8_t>& indices, int minCodeSize) {
    // Indices must be below this value, since they serve as column numbers in the child table.
    const int alphabet = 1 << minCodeSize;
    const int clearCode = alphabet;
    const int endCode = alphabet + 1;
    // child[code * alphabet + k] is the code of string(code) + k, 0 when absent (0 is
    // never a child, since children start above the end code).
    std::vector<uint16_t> child(static_cast<std::size_t>(kMaxCodes) * alphabet, 0);
    BitWriter bits;
    int codeSize = minCodeSize + 1;
    int lastCode = endCode;
    bits.put(clearCode, codeSize);
    if (indices.empty()) {
        bits.put(endCode, codeSize);
        return bits.finish();
    }
    // prefix is the code of the longest known string that ends at the current pixel and is not yet
    // written. For pixels 1, 1, 1 with a minimum size of 2, the codes are 4 (clear), 1, 6, 5
    // (end), where 6 stands for the pair 1, 1.
    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const int k = indices[i];
        uint16_t& next = child[static_cast<std::size_t>(prefix) * alphabet + k];
        if (next != 0) {
            prefix = next;
            continue;
        }
        bits.put(prefix, codeSize);
        next = static_cast<uint16_t>(++lastCode);
        // The decoder's table runs one entry behind this one, so widening waits until lastCode
        // itself needs the extra bit: 3-bit codes last until entry 8 is made, not entry 7.
        if (lastCode >= (1 << codeSize) && codeSize < 12) ++codeSize;
        // The clear code must go out at the current width, before codeSize is reset. The entry
        // just made is wiped without having been used.
        if (lastCode == kMaxCodes - 1) {
            bits.put(clearCode, codeSize);
            std::fill(child.begin(), child.end(), 0);
            codeSize = minCodeSize + 1;
            lastCode = endCode;
        }
        // The pixel that ended the match starts the next string, also across a clear, so no pixel
        // is lost.
        prefix = k;
    }
    bits.put(prefix, codeSize);
    // The decoder adds one more table entry on reading that last code, and may widen its
    // codes for the end code because of it.
    if (lastCode + 1 >= (1 << codeSize) && codeSize < 12) ++codeSize;
    // If lastCode is 7 at 3-bit codes, the end code is written with 4 bits.
    bits.put(endCode, codeSize);
    return bits.finish();
}

// paletteSize is the padded table size. The transparent index may name a padding entry, while
// pixel indices must stay within the real palette.
bool valid(const Image& image, int paletteSize) {
    if (image.frames.empty() || image.palette.empty() || image.palette.size() > 256) return false;
    if (image.screenWidth < 1 || image.screenHeight < 1 || image.screenWidth > 65535 ||
        image.screenHeight > 65535)
        return false;
    for (const Frame& f : image.frames) {
        if (f.width < 1 || f.height < 1 || f.left < 0 || f.top < 0) return false;
        if (f.left + f.width > image.screenWidth || f.top + f.height > image.screenHeight)
            return false;
        // Guarantees at least one pixel per frame, so lzwEncode's empty case does not arise from
        // Encode.
        if (f.indices.size() != static_cast<std::size_t>(f.width) * f.height) return false;
        if (f.delayCs < 0 || f.delayCs > 65535 || f.transparentIndex >= paletteSize) return false;
        for (uint8_t v : f.indices)
            if (v >= image.palette.size()) return false;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> Encode(const Image& image) {
    // Finds the smallest power of two that holds the palette, and at least 2: 5 colours need 3
    // bits and a table of 8.
    int bitsPerIndex = 1;
    while ((1u << bitsPerIndex) < image.palette.size()) ++bitsPerIndex;
    const int paletteSize = 1 << bitsPerIndex;
    if (!valid(image, paletteSize)) return {};

    std::vector<uint8_t> out;
    const char* header = "GIF89a";
    out.insert(out.end(), header, header + 6);
    put16(out, image.screenWidth);
    put16(out, image.screenHeight);
    // The top bit announces a global colour table, and the low three bits hold its size as bits
    // minus one. 5 colours give 0xA2.
    out.push_back(static_cast<uint8_t>(0x80 | ((bitsPerIndex - 1) << 4) | (bitsPerIndex - 1)));
    out.push_back(0);  // background colour index
    out.push_back(0);  // no aspect ratio
    for (int i = 0; i < paletteSize; ++i) {
        // Padding entries are black; the table must have exactly the size announced above.
        uint32_t c = i < static_cast<int>(image.palette.size()) ? image.palette[i] : 0;
        out.push_back(static_cast<uint8_t>((c >> 16) & 0xFF));
        out.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(c & 0xFF));
    }

    if (image.loop) {
        const char* app = "NETSCAPE2.0";
        out.insert(out.end(), {0x21, 0xFF, 0x0B});
        out.insert(out.end(), app, app + 11);
        out.insert(out.end(), {0x03, 0x01, 0x00, 0x00, 0x00});  // loop count 0: for ever
    }
    for (const std::string& c : image.comments) {
        out.insert(out.end(), {0x21, 0xFE});
        putSubBlocks(out, reinterpret_cast<const uint8_t*>(c.data()), c.size());
    }

    // GIF sets 2 as the smallest LZW code size, even for a two-colour picture.
    const int minCodeSize = bitsPerIndex < 2 ? 2 : bitsPerIndex;
    for (const Frame& f : image.frames) {
        // The graphic control extension applies to the image that follows it, so it must come
        // right before the frame. It is left out when there is neither delay nor transparency.
        if (f.delayCs > 0 || f.transparentIndex >= 0) {
            out.insert(out.end(), {0x21, 0xF9, 0x04});
            out.push_back(f.transparentIndex >= 0 ? 0x01 : 0x00);
            put16(out, f.delayCs);
            out.push_back(static_cast<uint8_t>(f.transparentIndex >= 0 ? f.transparentIndex : 0));
            out.push_back(0);
        }
        out.push_back(0x2C);
        put16(out, f.left);
        put16(out, f.top);
        put16(out, f.width);
        put16(out, f.height);
        out.push_back(0);  // no local colour table, not interlaced
        out.push_back(static_cast<uint8_t>(minCodeSize));
        const std::vector<uint8_t> data = lzwEncode(f.indices, minCodeSize);
        putSubBlocks(out, data.data(), data.size());
    }
    out.push_back(0x3B);
    return out;
}

bool WriteFile(const std::string& path, const Image& image) {
    const std::vector<uint8_t> bytes = Encode(image);
    // Checked before the file is opened, so an image that cannot be encoded does not truncate an
    // existing file.
    if (bytes.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed
    // write. The file is closed even after a short write, and a partial file may remain.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace zuna::gif

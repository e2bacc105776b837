#pragma once
// What a picture's decoder works through, counted from the bytes it is fed, in file order,
// without decoding anything: for the two formats whose cost the size in the header does not
// bound. A loader feeds the counter what it hands the decoder and stops where the counter
// says, so that no file keeps the decoder busy beyond the limits.
//
// - GIF: every code of an image's compressed data makes the decoder step through the pixels
//   it stands for, and the decoder goes on for as long as the data lasts, whatever size the
//   image claims. A sound image's codes give its own width x height; a hostile one's may give
//   thousands of pixels a byte. An image's work is the pixels its codes give or the bytes of
//   its data, whichever is more.
// - JPEG: the decoder keeps each comment and application segment in a list that it walks from
//   the start to add the next, so a file of many segments costs their number squared. The
//   segments are counted, with their bytes, anywhere from the start to the end of the image.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zuna {

// At most this many segments in a JPEG file, and this many bytes of them in all. A camera or
// editor writes a few dozen (tables, Exif, an ICC profile in pieces of 64 KB).
inline constexpr int kMaxJpegSegments = 1000;
inline constexpr int64_t kMaxJpegSegmentBytes = int64_t{16} << 20;

class DecodeWork {
public:
    virtual ~DecodeWork() = default;
    // The next n bytes of the file. Gives how many of them lie within the limits: fewer than n
    // when the limits are passed at that byte, and from then on every feed gives 0.
    virtual std::size_t feed(const unsigned char* bytes, std::size_t n) = 0;
    // The limits were passed: the decoder has not seen the whole picture.
    bool overLimits() const { return over_; }
    // Nothing after the bytes fed so far can reach the decoder (its end, or data it stops at).
    bool finished() const { return finished_; }

protected:
    bool over_ = false;
    bool finished_ = false;
};

// The work of each image of a GIF file, the first first. Passes the limits once the work of
// the images so far comes to more than `limit`.
class GifDecodeWork final : public DecodeWork {
public:
    explicit GifDecodeWork(int64_t limit) : limit_(limit) {}
    std::size_t feed(const unsigned char* bytes, std::size_t n) override;
    // One entry an image met, the last one possibly cut short by the limits or the file's end.
    const std::vector<int64_t>& images() const { return images_; }

private:
    enum class State {
        Header,
        Screen,
        Skip,  // colour tables: `count_` bytes, then the introducer or the code size
        Introducer,
        ExtensionLabel,
        SubBlockSize,
        SubBlock,
        Descriptor,
        CodeSize,
        DataSize,
        Data,
        Done
    };
    bool step(unsigned char b);
    void code(int c);
    void startImage();
    bool addWork();

    int64_t limit_;
    State state_ = State::Header;
    State afterSkip_ = State::Introducer;
    int64_t count_ = 0;  // bytes still to read in the current state
    unsigned char hold_[9] = {};
    std::vector<int64_t> images_;
    int64_t before_ = 0;  // the work of the images before the current one
    int64_t pixels_ = 0, dataBytes_ = 0;
    // The current image's codes: the decoder's own table sizes, and each entry's length.
    int minSize_ = 0, size_ = 0, clear_ = 0, next_ = 0, maxSize_ = 0;
    int old_ = 0;
    bool needFirst_ = true, ended_ = false;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
    std::vector<int32_t> length_ = std::vector<int32_t>(4096, 1);
};

// The segments of a JPEG file up to its end-of-image marker.
class JpegDecodeWork final : public DecodeWork {
public:
    std::size_t feed(const unsigned char* bytes, std::size_t n) override;
    int segments() const { return segments_; }
    int64_t segmentBytes() const { return segmentBytes_; }

private:
    enum class State { Scan, Marker, Length1, Length2, Body, Done };
    bool step(unsigned char b);

    State state_ = State::Scan;
    int length_ = 0;
    int64_t left_ = 0;
    int segments_ = 0;
    int64_t segmentBytes_ = 0;
};

}  // namespace zuna

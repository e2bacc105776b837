#include "picinfo/decode_work.h"

#include <algorithm>
#include <cstring>

namespace zuna {

// ---- GIF -----------------------------------------------------------------------------------
//
// The decoder's own reading: the block sequence after the screen and its colour table,
// extensions as chains of sub-blocks, and each image's codes, whose table grows one entry a
// code up to 4096 entries and whose code width grows with it, as the decoder's does.

std::size_t GifDecodeWork::feed(const unsigned char* bytes, std::size_t n) {
    if (over_) return 0;
    std::size_t i = 0;
    while (i < n) {
        if (finished_) return n;
        // Colour tables and the sub-blocks of extensions cost the decoder nothing: pass them
        // whole.
        if (state_ == State::Skip || state_ == State::SubBlock) {
            const std::size_t take =
                static_cast<std::size_t>(std::min<int64_t>(count_, static_cast<int64_t>(n - i)));
            i += take;
            count_ -= static_cast<int64_t>(take);
            if (count_ == 0) state_ = state_ == State::Skip ? afterSkip_ : State::SubBlockSize;
            continue;
        }
        // An image's data: the bytes left in its sub-block, through the codes, in one loop.
        if (state_ == State::Data) {
            const std::size_t take =
                static_cast<std::size_t>(std::min<int64_t>(count_, static_cast<int64_t>(n - i)));
            for (std::size_t k = 0; k < take; ++k, ++i) {
                ++dataBytes_;
                if (!ended_) {
                    bits_ |= static_cast<uint32_t>(bytes[i]) << bitCount_;
                    bitCount_ += 8;
                    while (bitCount_ >= size_ && !ended_) {
                        const int c = static_cast<int>(bits_ & ((1u << size_) - 1));
                        bits_ >>= size_;
                        bitCount_ -= size_;
                        code(c);
                    }
                }
                if (!addWork()) {
                    over_ = true;
                    return i;
                }
            }
            count_ -= static_cast<int64_t>(take);
            if (count_ == 0) state_ = State::DataSize;
            continue;
        }
        if (!step(bytes[i])) {
            over_ = true;
            return i;
        }
        ++i;
    }
    return n;
}

void GifDecodeWork::startImage() {
    images_.push_back(0);
    pixels_ = 0;
    dataBytes_ = 0;
}

bool GifDecodeWork::addWork() {
    images_.back() = std::max(pixels_, dataBytes_);
    return before_ + images_.back() <= limit_;
}

bool GifDecodeWork::step(unsigned char b) {
    switch (state_) {
        case State::Header:
            if (++count_ == 6) {
                count_ = 0;
                state_ = State::Screen;
            }
            return true;
        case State::Screen:
            hold_[count_++] = b;
            if (count_ == 7) {
                const int flags = hold_[4];
                state_ = State::Introducer;
                if (flags & 0x80) {
                    count_ = 3 * (int64_t{2} << (flags & 7));
                    afterSkip_ = State::Introducer;
                    state_ = State::Skip;
                }
            }
            return true;
        case State::Introducer:
            if (b == 0x2C) {
                count_ = 0;
                state_ = State::Descriptor;
            } else if (b == 0x21) {
                state_ = State::ExtensionLabel;
            } else {
                // The trailer, or a block the decoder does not know and stops at.
                state_ = State::Done;
                finished_ = true;
            }
            return true;
        case State::ExtensionLabel:
            state_ = State::SubBlockSize;
            return true;
        case State::SubBlockSize:
            if (b == 0) {
                state_ = State::Introducer;
            } else {
                count_ = b;
                state_ = State::SubBlock;
            }
            return true;
        case State::Descriptor:
            hold_[count_++] = b;
            if (count_ == 9) {
                startImage();
                const int flags = hold_[8];
                state_ = State::CodeSize;
                if (flags & 0x80) {
                    count_ = 3 * (int64_t{2} << (flags & 7));
                    afterSkip_ = State::CodeSize;
                    state_ = State::Skip;
                }
            }
            return true;
        case State::CodeSize:
            if (b > 12) {  // the decoder refuses the image and stops
                state_ = State::Done;
                finished_ = true;
                return true;
            }
            minSize_ = b;
            clear_ = 1 << b;
            size_ = b + 1;
            maxSize_ = 2 * clear_;
            next_ = clear_ + 2;
            needFirst_ = true;
            ended_ = false;
            bits_ = 0;
            bitCount_ = 0;
            state_ = State::DataSize;
            return true;
        case State::DataSize:
            if (b == 0) {
                before_ += images_.back();
                state_ = State::Introducer;
            } else {
                count_ = b;
                state_ = State::Data;
            }
            return true;
        case State::Data:  // taken a run at a time by feed()
        case State::Skip:
        case State::SubBlock:
        case State::Done:
            return true;
    }
    return true;
}

void GifDecodeWork::code(int c) {
    const auto lengthOf = [this](int k) {
        return k >= clear_ + 2 && k < next_ ? length_[static_cast<std::size_t>(k)] : 1;
    };
    if (c == clear_) {
        if (!needFirst_) {
            size_ = minSize_ + 1;
            maxSize_ = 2 * clear_;
            next_ = clear_ + 2;
        }
        needFirst_ = true;
        return;
    }
    if (c == clear_ + 1) {  // the end code: the decoder reads no more codes of this image
        ended_ = true;
        return;
    }
    if (needFirst_) {
        pixels_ += 1;
        old_ = c;
        needFirst_ = false;
        return;
    }
    // A code not yet in the table stands for the previous string and its first pixel again.
    pixels_ += c >= next_ ? lengthOf(old_) + 1 : lengthOf(c);
    if (next_ < 4096) {
        length_[static_cast<std::size_t>(next_)] = lengthOf(old_) + 1;
        ++next_;
        if (next_ >= maxSize_ && maxSize_ < 4096) {
            maxSize_ *= 2;
            ++size_;
        }
    }
    old_ = c;
}

// ---- JPEG ----------------------------------------------------------------------------------
//
// Markers as the decoder finds them: a marker is FF, any further FF, then a byte that is
// neither 00 (a stuffed FF of entropy-coded data) nor FF; whatever lies between is passed
// over. Restart markers and the start of image stand alone; every other marker but the end of
// image begins a segment with a length.

std::size_t JpegDecodeWork::feed(const unsigned char* bytes, std::size_t n) {
    if (over_) return 0;
    std::size_t i = 0;
    while (i < n) {
        if (finished_) return n;
        if (state_ == State::Body) {
            const std::size_t take =
                static_cast<std::size_t>(std::min<int64_t>(left_, static_cast<int64_t>(n - i)));
            i += take;
            left_ -= static_cast<int64_t>(take);
            if (left_ == 0) state_ = State::Scan;
            continue;
        }
        if (state_ == State::Scan) {
            const void* ff = std::memchr(bytes + i, 0xFF, n - i);
            if (!ff) return n;
            i = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - bytes);
        }
        if (!step(bytes[i])) {
            over_ = true;
            return i;
        }
        ++i;
    }
    return n;
}

bool JpegDecodeWork::step(unsigned char b) {
    switch (state_) {
        case State::Scan:
            if (b == 0xFF) state_ = State::Marker;
            return true;
        case State::Marker:
            if (b == 0xFF) return true;
            if (b == 0x00 || b == 0x01 || b == 0xD8 || (b >= 0xD0 && b <= 0xD7)) {
                state_ = State::Scan;
                return true;
            }
            if (b == 0xD9) {
                state_ = State::Done;
                finished_ = true;
                return true;
            }
            state_ = State::Length1;
            return ++segments_ <= kMaxJpegSegments;
        case State::Length1:
            length_ = b << 8;
            state_ = State::Length2;
            return true;
        case State::Length2:
            length_ |= b;
            if (length_ < 2) {  // the decoder stops at a length that points back
                state_ = State::Done;
                finished_ = true;
                return true;
            }
            segmentBytes_ += length_;
            left_ = length_ - 2;
            state_ = left_ > 0 ? State::Body : State::Scan;
            return segmentBytes_ <= kMaxJpegSegmentBytes;
        case State::Body:
        case State::Done:
            return true;
    }
    return true;
}

}  // namespace zuna

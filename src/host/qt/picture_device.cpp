/*
 * Hands a picture file to a decoder while feeding the same bytes, once each and in file order, to
 * a work counter. Reads, skips and counting ahead share one position, counted_; when the counter
 * passes its limits, cut_ is fixed there and becomes the end of the device.
 */
#include "host/qt/picture_device.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zuna::qt {

namespace {
constexpr qint64 kChunk = qint64{64} * 1024;
}

CountedPicture::CountedPicture(std::unique_ptr<QFile> file, int64_t gifLimit)
    : file_(std::move(file)) {
    char head[3] = {};
    if (file_->seek(0) && file_->read(head, 3) == 3) {
        if (head[0] == 'G' && head[1] == 'I' && head[2] == 'F') {
            auto gif = std::make_unique<GifDecodeWork>(gifLimit);
            // Borrowed from work_, which keeps ownership, so it must be taken before the move.
            gif_ = gif.get();
            work_ = std::move(gif);
        } else if (static_cast<unsigned char>(head[0]) == 0xFF &&
                   static_cast<unsigned char>(head[1]) == 0xD8) {
            work_ = std::make_unique<JpegDecodeWork>();
        }
    }
    file_->seek(0);
    // Unbuffered: every byte the decoder gets comes through readData, past the counter.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 CountedPicture::size() const {
    return cut_ >= 0 ? cut_ : file_->size();
}

bool CountedPicture::firstPictureWhole() const {
    if (!overLimits()) return true;
    // A second image entry means the first one ended before the cut; a JPEG past its limits has no
    // such evidence.
    return gif_ && gif_->images().size() >= 2;
}

qint64 CountedPicture::count(const char* data, qint64 n) {
    if (!work_ || cut_ >= 0 || work_->finished()) {
        counted_ += n;
        return n;
    }
    const std::size_t taken =
        work_->feed(reinterpret_cast<const unsigned char*>(data), static_cast<std::size_t>(n));
    counted_ += static_cast<qint64>(taken);
    if (work_->overLimits()) cut_ = counted_;
    return static_cast<qint64>(taken);
}

void CountedPicture::countUpTo(qint64 end) {
    std::vector<char> buf;
    while (counted_ < end && cut_ < 0 && work_ && !work_->finished()) {
        buf.resize(static_cast<std::size_t>(std::min(kChunk, end - counted_)));
        if (!file_->seek(counted_)) return;
        const qint64 n = file_->read(buf.data(), static_cast<qint64>(buf.size()));
        if (n <= 0) return;
        count(buf.data(), n);
    }
}

void CountedPicture::countRest() {
    countUpTo(file_->size());
}

qint64 CountedPicture::readData(char* data, qint64 maxSize) {
    const qint64 at = pos();
    if (cut_ >= 0) {
        if (at >= cut_) return 0;
        maxSize = std::min(maxSize, cut_ - at);
    }
    // Bytes the decoder skipped by a seek are counted all the same.
    if (at > counted_) countUpTo(at);
    // Catching up may itself have set the cut, at or before this position.
    if (cut_ >= 0 && at >= cut_) return 0;
    // Catching up moves the file's own position, so it is set again here.
    if (!file_->seek(at)) return -1;
    qint64 n = file_->read(data, maxSize);
    if (n <= 0) return n;
    if (at + n > counted_ && counted_ >= at) {
        // Bytes read before are not counted twice: with at 100, counted_ 150 and n 80, skip is 50
        // and 30 bytes are fed; if 10 are taken, the decoder gets 60.
        const qint64 skip = counted_ - at;
        const qint64 taken = count(data + skip, n - skip);
        if (taken < n - skip) n = skip + taken;
    }
    return n;
}

}  // namespace zuna::qt

#pragma once
// A picture file as the toolkit's decoder reads it, through a counter of the decoder's work
// (GIF and JPEG): the decoder never gets a byte beyond the point where the limits are passed,
// so that no file can keep it busy for longer than the limits allow.

#include <QFile>
#include <QIODevice>
#include <cstdint>
#include <memory>

#include "picinfo/decode_work.h"

namespace zuna::qt {

class CountedPicture final : public QIODevice {
public:
    // Takes the open file. GIF and JPEG files (told by their first bytes) are counted, a GIF's
    // images against gifLimit in all; any other picture passes as it is.
    CountedPicture(std::unique_ptr<QFile> file, int64_t gifLimit);

    bool isSequential() const override { return false; }
    // Ends where the limits were passed.
    qint64 size() const override;

    // Counts the rest of the file, up to where nothing more reaches the decoder: the work of
    // every image before the decoder reads them.
    void countRest();
    // The limits were passed: the decoder has not been given the whole picture.
    bool overLimits() const { return work_ && work_->overLimits(); }
    // The first picture in the file was given whole to the decoder (for a GIF, the first
    // image; for a JPEG, the picture).
    bool firstPictureWhole() const;
    // The GIF counter, null for any other picture.
    const GifDecodeWork* gif() const { return gif_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Gives the counter the bytes from where it stands up to `end`, read from the file.
    void countUpTo(qint64 end);
    // Gives the counter these bytes, which start where it stands; how many of them the decoder
    // may have.
    qint64 count(const char* data, qint64 n);

    std::unique_ptr<QFile> file_;
    std::unique_ptr<DecodeWork> work_;
    GifDecodeWork* gif_ = nullptr;
    qint64 counted_ = 0;  // bytes given to the counter
    qint64 cut_ = -1;     // the decoder gets no byte from here on; -1 for none
};

}  // namespace zuna::qt

#pragma once
// Animated pictures on Qt: the decoder of the later frames, kept from the load of the first,
// and the playback of the outlined frames on a timer of the animation's own.

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QRegion>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "frames/frames.h"
#include "host/qt/picture_device.h"
#include "state/platform.h"

namespace zuna::qt {

// A frame as it shows: its picture over the window colour and its region.
struct ShownFrame {
    QImage image;
    QRegion region;
};

// Decodes the frames after the first from the reader that read the first, composes each over
// the window colour and hands out its colours for the tracer. A kept frame keeps only its
// picture, as 8-bit indexes when it has 256 colours or fewer, and its region; the colour grid
// is one buffer for every frame and goes with the decoder.
class FrameDecoder final : public FrameSource {
public:
    // Null when the picture has one frame, or more than the limits allow. The decoder's work
    // for every frame is counted first, from the file, before any later frame is decoded.
    static std::unique_ptr<FrameDecoder> open(std::unique_ptr<CountedPicture> file,
                                              std::unique_ptr<QImageReader> reader, QSize size,
                                              QColor base);

    int frameCount() const override { return count_; }
    int loopCount() const override { return loop_; }
    int firstDelayMs() const override { return firstDelay_; }
    std::vector<int64_t> decodeWork() const override;
    bool decodeNext(PixelView& pixels, int& delayMs) override;
    void keep(const POINT* points, int count) override;

    std::vector<ShownFrame> takeFrames() { return std::move(kept_); }

private:
    FrameDecoder() = default;

    std::unique_ptr<CountedPicture> file_;
    std::unique_ptr<QImageReader> reader_;
    QSize size_;
    QColor base_;
    int count_ = 0;
    int loop_ = 0;
    int firstDelay_ = 0;
    QImage composed_;
    std::vector<uint32_t> grid_;
    std::vector<ShownFrame> kept_;
};

// Shows the frames in turn, each for its display time, on a precise timer and against the
// clock: each frame's time is counted from when the one before was due, so that the times do
// not add up the timer's lateness. While paused() answers true (the window hidden or
// minimised) the frame on the screen stays and keeps what was left of its time; once the
// window shows again it shows for that long, and the animation goes on from it.
class FrameAnimation {
public:
    using Show = std::function<void(const ShownFrame&)>;
    FrameAnimation(Show show, std::function<bool()> paused);

    void start(std::vector<ShownFrame> frames, const std::vector<int>& delaysMs, int loopCount);
    // Ends the animation and lets its frames go.
    void stop();
    // The window was hidden, minimised or shown again: called by the window at each change
    // (a change it does not report is found within a tenth of a second).
    void windowChanged();
    bool running() const { return player_.running(); }
    int frame() const { return player_.frame(); }

private:
    void tick();
    // Follows the window: true while the animation waits for it to show.
    bool followWindow();
    void wakeAt(qint64 atMs);

    Show show_;
    std::function<bool()> paused_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 dueMs_ = 0;    // when the frame on the screen has had its time, on clock_
    qint64 leftMs_ = -1;  // waiting for the window: what is left of the frame's time; else -1
    std::vector<ShownFrame> frames_;
    FramePlayer player_;
};

}  // namespace zuna::qt

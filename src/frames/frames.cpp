/*
 * Decides whether a picture may animate, outlines its later frames and steps through the kept
 * ones. OutlineLaterFrames checks the limits first, then decodes, traces and keeps one frame at a
 * time. Its list of delays has the form FramePlayer takes, so the player's index counts kept
 * frames, not those of the file.
 */
#include "frames/frames.h"

#include <algorithm>
#include <utility>

#include "text/text.h"

namespace zuna {

int FrameDelayMs(int delayMs) {
    return delayMs <= 10 ? 100 : delayMs;
}

bool FramesWithinLimits(int frames, int32_t width, int32_t height) {
    if (frames < 1 || frames > kMaxFrames || width < 1 || height < 1) return false;
    // The int64_t factor comes first so that the product is computed in 64 bits; 500 frames of 400
    // x 320 make exactly 64,000,000 and still pass.
    return int64_t{frames} * width * height <= kMaxFramePixels;
}

bool FramesWithinLimits(const std::vector<int64_t>& decodeWork, int32_t width, int32_t height) {
    const std::size_t frames = decodeWork.size();
    if (frames < 1 || frames > std::size_t{kMaxFrames} || width < 1 || height < 1) return false;
    const int64_t shown = int64_t{width} * height;
    int64_t all = 0;
    for (const int64_t work : decodeWork) {
        all += std::max(shown, work);
        if (all > kMaxFramePixels) return false;
    }
    return true;
}

bool AnimateSetting(const std::string& text) {
    return Val(text) == 1;
}

bool LaterFrameShows(const TraceResult& r) {
    return r.outcome == TraceOutcome::Polygon || r.outcome == TraceOutcome::Rectangle;
}

std::vector<int> OutlineLaterFrames(FrameSource& src, int32_t xmax, int32_t ymax, int16_t bdr,
                                    int16_t cap) {
    std::vector<int> delays{FrameDelayMs(src.firstDelayMs())};
    // Frames beyond what the costs reach are never decoded.
    std::vector<int64_t> work = src.decodeWork();
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge one.
    const std::size_t count = static_cast<std::size_t>(std::max(0, src.frameCount()));
    if (work.size() > count) work.resize(count);
    const int frames = static_cast<int>(work.size());
    // xmax and ymax are the highest pixel indexes, so the size is one more.
    if (frames < 2 || !FramesWithinLimits(work, xmax + 1, ymax + 1)) return delays;
    VertexArray points;
    PixelView pixels;
    int delay = 0;
    // The count from the file bounds the decoding, whatever the decoder goes on to find.
    for (int k = 1; k < frames && src.decodeNext(pixels, delay); ++k) {
        const TraceResult r = TraceOutline(xmax, ymax, pixels, bdr, cap, points);
        if (LaterFrameShows(r)) {
            src.keep(points.data(), r.count);
            delays.push_back(FrameDelayMs(delay));
        } else {
            // The list starts with the first frame, so back() exists; after a 50 ms frame, a
            // skipped one of 0 ms makes it 150.
            delays.back() += FrameDelayMs(delay);
        }
    }
    return delays;
}

FramePlayer::FramePlayer(std::vector<int> delaysMs, int loopCount)
    : delays_(std::move(delaysMs)), loopsLeft_(loopCount < 0 ? -1 : loopCount) {
    running_ = delays_.size() >= 2;
}

bool FramePlayer::advance() {
    if (!running_) return false;
    if (static_cast<std::size_t>(frame_) + 1 < delays_.size()) {
        ++frame_;
        return true;
    }
    if (loopsLeft_ == 0) {
        running_ = false;
        return false;
    }
    // With two frames and loopCount 1 the player shows 0, 1, 0, 1 and stops; -1 passes both tests
    // unchanged and never runs out.
    if (loopsLeft_ > 0) --loopsLeft_;
    frame_ = 0;
    return true;
}

}  // namespace zuna

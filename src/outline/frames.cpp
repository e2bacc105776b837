/*
 * Collects the outlines and display times of an animation's frames, then steps through such a list
 * of times. OutlineLaterFrames starts with the first frame's delay and adds an entry for each
 * later frame it keeps, so a FramePlayer given that list counts kept frames, not decoded ones.
 */
#include "outline/frames.h"

#include <utility>

#include "core/text.h"

namespace zuna {

int FrameDelayMs(int delayMs) {
    return delayMs <= 10 ? 100 : delayMs;
}

bool FramesWithinLimits(int frames, int32_t width, int32_t height) {
    if (frames < 1 || frames > kMaxFrames || width < 1 || height < 1) return false;
    // Widening the first factor makes the whole product 64-bit, so large sizes cannot overflow
    // before the comparison.
    return int64_t{frames} * width * height <= kMaxFramePixels;
}

bool AnimateSetting(const std::string& text) {
    return Val(text) == 1;
}

bool LaterFrameShows(const TraceResult& r) {
    return r.outcome == TraceOutcome::Polygon || r.outcome == TraceOutcome::Rectangle;
}

std::vector<int> OutlineLaterFrames(FrameSource& src, int32_t xmax, int32_t ymax, int16_t bdr,
                                    int16_t cap) {
    // This first entry also guarantees that delays.back() exists below.
    std::vector<int> delays{FrameDelayMs(src.firstDelayMs())};
    const int frames = src.frameCount();
    if (frames < 2 || !FramesWithinLimits(frames, xmax + 1, ymax + 1)) return delays;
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
            // A dropped frame's time goes to the last kept one: 50 followed by a dropped 5 gives
            // 50 + 100 = 150.
            delays.back() += FrameDelayMs(delay);
        }
    }
    return delays;
}

// loopCount counts repeats after the first pass: 2 plays the list three times, and a negative
// count never runs out.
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
    // The player stops on the last frame; frame_ is not reset.
    if (loopsLeft_ == 0) {
        running_ = false;
        return false;
    }
    if (loopsLeft_ > 0) --loopsLeft_;
    frame_ = 0;
    return true;
}

}  // namespace zuna

#pragma once
// Animated pictures: which frames show, for how long and with which outline. Each later frame
// is traced by the same rules as the first; the toolkit decodes and composes the frames.

#include <cstdint>
#include <string>
#include <vector>

#include "state/platform.h"
#include "trace/trace.h"

namespace zuna {

// At most this many frames, and this many pixels of frames in all (64 megapixels), each frame
// counted at the picture's size or at what its decoding steps through, whichever is more; a
// picture beyond either shows its first frame only. A picture whose first frame alone decodes
// more than the pixels in all is not shown at all.
inline constexpr int kMaxFrames = 500;
inline constexpr int64_t kMaxFramePixels = 64'000'000;

// A frame shows for its own delay; a delay of 10 ms or less (0 included) shows for 100 ms, as
// browsers do.
int FrameDelayMs(int delayMs);

// Whether a picture of `frames` frames of width x height may animate, each frame counted at
// the picture's size (what composing and outlining a frame costs).
bool FramesWithinLimits(int frames, int32_t width, int32_t height);
// The same, each frame counted at what decoding it costs (`decodeWork`, one entry a frame, the
// first first) where that is more.
bool FramesWithinLimits(const std::vector<int64_t>& decodeWork, int32_t width, int32_t height);

// The setting "animate": 1 animates; missing, 0 or anything else shows the first frame only.
bool AnimateSetting(const std::string& text);

// Whether a later frame's trace gives it a region: a polygon (one cut at the vertex limit
// included, without a word), or the rectangle of a black-cornered picture. A frame that cannot
// be outlined (background undecided, nothing on the diagonal, too small) is skipped silently.
bool LaterFrameShows(const TraceResult& r);

// Traces the later frames of src (the first is already shown with its own outline) and keeps
// each that shows. The result holds the display time of every kept frame, the first frame
// first; a skipped frame's time goes to the frame before it, which stays on the screen. A
// picture beyond the limits (the decoder's costs counted), or with no later frame that shows,
// gives one entry, and nothing of its later frames is decoded.
std::vector<int> OutlineLaterFrames(FrameSource& src, int32_t xmax, int32_t ymax, int16_t bdr,
                                    int16_t cap);

// The order in which the kept frames show. loopCount as the file says: -1 repeats for ever,
// n >= 0 plays the frames n + 1 times and then keeps the last frame.
class FramePlayer {
public:
    FramePlayer() = default;
    FramePlayer(std::vector<int> delaysMs, int loopCount);

    int frame() const { return frame_; }
    int delayMs() const { return delays_.empty() ? 0 : delays_[static_cast<std::size_t>(frame_)]; }
    bool running() const { return running_; }
    // Moves on to the next frame; false, frame unchanged, once the animation has ended.
    bool advance();

private:
    std::vector<int> delays_;
    int loopsLeft_ = 0;  // -1 for ever
    int frame_ = 0;
    bool running_ = false;
};

}  // namespace zuna

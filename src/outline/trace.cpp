/*
 * Both functions ignore their arguments: one gives false, the other a default TraceResult.
 */
#include "outline/trace.h"

namespace zuna {

bool Step_Dir(int16_t, int16_t&, int16_t&, int32_t, int32_t) { return false; }

TraceResult TraceOutline(int32_t, int32_t, const PixelView&, int16_t, int16_t, VertexArray&) {
    return TraceResult{};
}

}  // namespace zuna

// Random bytes for the decode counters. The first byte picks the counter (GIF or JPEG) and the
// size of the pieces the rest is fed in. Besides crashes and sanitizer reports it checks their
// promises: the count is the same however the bytes come, nothing is taken once the limits are
// passed, and a GIF's images cost nothing below zero.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "picinfo/decode_work.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "decode counter promise broken: %s\n", what);
        std::abort();
    }
}

struct Fed {
    std::size_t accepted = 0;
    bool over = false, finished = false;
};

Fed Feed(zuna::DecodeWork& w, const uint8_t* data, std::size_t size, std::size_t piece) {
    Fed r;
    for (std::size_t i = 0; i < size; i += piece) {
        const std::size_t n = std::min(piece, size - i);
        const std::size_t took = w.feed(data + i, n);
        Check(took <= n, "takes no more than it is given");
        r.accepted += took;
        if (took < n) {
            Check(w.overLimits(), "takes less only past the limits");
            Check(w.feed(data + i, n) == 0, "takes nothing once past the limits");
            break;
        }
    }
    r.over = w.overLimits();
    r.finished = w.finished();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool gif = data[0] & 1;
    const std::size_t piece = 1 + (data[0] >> 1);
    ++data;
    --size;
    // A small limit, so that random data passes it now and then.
    const int64_t limit = 5000;
    if (gif) {
        zuna::GifDecodeWork whole(limit), pieces(limit);
        const Fed a = Feed(whole, data, size, size ? size : 1);
        const Fed b = Feed(pieces, data, size, piece);
        Check(a.accepted == b.accepted && a.over == b.over && a.finished == b.finished,
              "GIF: the same count in pieces");
        Check(whole.images() == pieces.images(), "GIF: the same images in pieces");
        for (const int64_t work : whole.images()) Check(work >= 0, "GIF: no work below zero");
    } else {
        zuna::JpegDecodeWork whole, pieces;
        const Fed a = Feed(whole, data, size, size ? size : 1);
        const Fed b = Feed(pieces, data, size, piece);
        Check(a.accepted == b.accepted && a.over == b.over && a.finished == b.finished,
              "JPEG: the same count in pieces");
        Check(whole.segments() == pieces.segments(), "JPEG: the same segments in pieces");
    }
    return 0;
}

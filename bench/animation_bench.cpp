// Loading an animated picture on the real window: the first frame alone (what a still picture
// costs), then every frame as an animated mascot loads it (Qt's decode, the composition, the
// outline and the region of each frame, the compact copy kept), each the median of N runs.
//
//   zuna-bench-animation [--runs N] PICTURE

#include <QApplication>
#include <QImageReader>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frames/frames.h"
#include "host/qt/qt_world.h"

namespace {

// The steady clock does not jump when the system time is set, so only the difference of two calls
// means anything. The double keeps fractions of a millisecond.
double NowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes its own copy, so sorting leaves the caller's samples in run order. An even count averages
// the two middle values: 4, 1, 3, 2 gives 2.5. No samples give 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The number must follow the option; text that atoi cannot read counts as 0 and is raised
        // to 1. Of several pictures the last one is measured.
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            path = a;
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: zuna-bench-animation [--runs N] PICTURE\n");
        return 2;
    }
    // Qt gets the program name alone, so it never sees the benchmark's own options. It keeps a
    // reference to the count, so both variables must outlive app.
    int qargc = 1;
    char* qargv[] = {argv[0], nullptr};
    QApplication app(qargc, qargv);
    zuna::qt::QtWorld world("bench", true, "/dev/null");
    zuna::qt::MascotWidget& window = world.window;
    const int16_t kBdr = static_cast<int16_t>(world.windows.GetSystemMetrics(zuna::SM_CXFRAME));
    const int16_t kCap = static_cast<int16_t>(world.windows.GetSystemMetrics(zuna::SM_CYCAPTION));

    std::vector<double> first, decodeAll, outline, whole, qtOnly;
    int frames = 0, kept = 0;
    for (int run = 0; run < runs; ++run) {
        double a = NowMs();
        // The previous run left this switched on, so it has to be cleared before each still load.
        window.setFramesWanted(false);
        if (!window.loadPicture(path)) {
            std::fprintf(stderr, "zuna-bench-animation: cannot load %s\n", path.c_str());
            return 1;
        }
        first.push_back(NowMs() - a);

        // Qt's own decode of every frame, for comparison.
        a = NowMs();
        {
            QImageReader reader(QString::fromStdString(path));
            // Each read gives the next frame and a null image ends the loop. The time includes
            // opening the file and creating the reader.
            for (QImage img = reader.read(); !img.isNull(); img = reader.read()) {
            }
        }
        qtOnly.push_back(NowMs() - a);

        a = NowMs();
        window.setFramesWanted(true);
        window.loadPicture(path);
        const zuna::PixelView px = window.pixels();
        zuna::FrameSource* src = window.laterFrames();
        // A null source means that the picture has no later frames to measure, which ends the
        // program.
        if (!src) {
            std::fprintf(stderr, "zuna-bench-animation: %s does not animate\n", path.c_str());
            return 1;
        }
        const double b = NowMs();
        // The bounds are the last column and row, not the size: a 120 x 140 picture passes 119 and
        // 139.
        const std::vector<int> delays =
            zuna::OutlineLaterFrames(*src, px.width - 1, px.height - 1, kBdr, kCap);
        const double c = NowMs();
        frames = src->frameCount();
        kept = static_cast<int>(delays.size());
        window.startAnimation(delays, src->loopCount());
        const double d = NowMs();
        // The three samples share their time stamps: the load and the later frames are parts of
        // the whole, which also takes in startAnimation.
        decodeAll.push_back(b - a);
        outline.push_back(c - b);
        whole.push_back(d - a);
    }
    std::printf("frames %d kept %d runs %d\n", frames, kept, runs);
    std::printf("first frame only (still load)      %8.2f ms\n", Median(first));
    std::printf("Qt's decode of every frame         %8.2f ms\n", Median(qtOnly));
    std::printf("animated load: first frame         %8.2f ms\n", Median(decodeAll));
    std::printf("  later frames: decode+outline+keep %7.2f ms\n", Median(outline));
    std::printf("  whole, animation started         %8.2f ms\n", Median(whole));
    // The first frame came with the load, so it is not counted: 58 ms over 30 frames gives 58 / 29
    // = 2 ms. A single frame prints 0 instead of dividing by zero.
    std::printf("  per later frame                  %8.3f ms\n",
                frames > 1 ? Median(outline) / (frames - 1) : 0.0);
    return 0;
}

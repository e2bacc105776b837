// The outline tracer and its region against what a Qt program does instead for the same
// figure: a mask of the background colour turned into a region.

#include <benchmark/benchmark.h>

#include <QBitmap>
#include <QGuiApplication>
#include <QPolygon>
#include <QRegion>
#include <cstdio>
#include <cstdlib>

#include "figures.h"
#include "trace/trace.h"

namespace {

using zuna::bench::Figure;

// The border and caption passed to every trace are constants here, so no window has to be asked
// for its metrics.
constexpr int16_t kBdr = 4;
constexpr int16_t kCap = 18;

// Reads only the first count vertices, the number the trace reported. The winding rule keeps an
// area inside where the outline overlaps itself in the same direction.
QRegion RegionOf(const zuna::VertexArray& v, int count) {
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) poly << QPoint(v[i].x, v[i].y);
    return QRegion(poly, Qt::WindingFill);
}

// Ends the whole program when there is no polygon, so that a trace which gave up early is never
// reported as a fast one. A trace cut at the vertex limit is not tested for here; it shows in the
// limit counter.
zuna::TraceResult Trace(const zuna::bench::Colours& c, int n, zuna::VertexArray& v) {
    const zuna::TraceResult r = zuna::TraceOutline(n - 1, n - 1, c.view, kBdr, kCap, v);
    if (r.outcome != zuna::TraceOutcome::Polygon) {
        std::fprintf(
            stderr,
            "a %d x %d benchmark figure does not trace to a polygon (outcome %d, %d vertices)\n", n,
            n, static_cast<int>(r.outcome), r.count);
        std::exit(1);
    }
    return r;
}

// Plain values, neither summed nor turned into rates: they describe the last trace, and every
// iteration traces the same pixels.
void Counters(benchmark::State& st, const zuna::TraceResult& r) {
    st.counters["vertices"] = r.count;
    st.counters["moves"] = static_cast<double>(r.moves);
    st.counters["reads"] = static_cast<double>(r.pixelReads);
    // Both sides become doubles to keep the fraction: 2500 reads in 1000 moves is 2.5.
    st.counters["reads_per_step"] =
        static_cast<double>(r.pixelReads) / static_cast<double>(r.moves);
    st.counters["limit"] = r.tooComplex ? 1 : 0;
}

// The figure is drawn and converted before the loop, so only the trace is timed. The vertex array
// is reused from one iteration to the next.
void BM_Tracer(benchmark::State& st, Figure fig, int n) {
    const zuna::bench::Colours c = zuna::bench::ToColours(zuna::bench::DrawFigure(fig, n));
    zuna::VertexArray v;
    zuna::TraceResult r;
    for (auto _ : st) {
        r = Trace(c, n, v);
        // Makes the result count as used, so the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(v.data());
    }
    Counters(st, r);
}

// Repeats the work of BM_Tracer and adds the region, so the difference between the two times is
// roughly what building the region costs.
void BM_TracerRegion(benchmark::State& st, Figure fig, int n) {
    const zuna::bench::Colours c = zuna::bench::ToColours(zuna::bench::DrawFigure(fig, n));
    zuna::VertexArray v;
    zuna::TraceResult r;
    int rects = 0;
    for (auto _ : st) {
        r = Trace(c, n, v);
        const QRegion rgn = RegionOf(v, r.count);
        rects = rgn.rectCount();
        benchmark::DoNotOptimize(rects);
    }
    Counters(st, r);
    st.counters["rects"] = rects;
}

void BM_QtMask(benchmark::State& st, Figure fig, int n) {
    const QImage img = zuna::bench::DrawFigure(fig, n);
    // DrawFigure leaves a margin, so the corner pixel is always background.
    const QRgb background = img.pixel(0, 0);
    int rects = 0;
    for (auto _ : st) {
        // Masking out the background leaves the figure's pixels set in the mask, and those become
        // the region. The conversion to a bitmap is part of the timed work.
        const QImage mask = img.createMaskFromColor(background, Qt::MaskOutColor);
        const QRegion rgn(QBitmap::fromImage(mask));
        rects = rgn.rectCount();
        benchmark::DoNotOptimize(rects);
    }
    st.counters["rects"] = rects;
}

// Three figures in three sizes for three methods make 27 benchmarks, with names such as
// tracer/blob/256 that a filter can pick from.
void RegisterAll() {
    for (Figure fig : {Figure::Blob, Figure::Ragged, Figure::Limit}) {
        for (int n : {256, 1024, 4096}) {
            const std::string tail =
                std::string("/") + zuna::bench::FigureName(fig) + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(("tracer" + tail).c_str(), BM_Tracer, fig, n)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("tracer+region" + tail).c_str(), BM_TracerRegion, fig, n)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("qt-mask" + tail).c_str(), BM_QtMask, fig, n)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // QBitmap needs a GUI application; no display is needed for it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    char* qargv[] = {argv[0], nullptr};
    QGuiApplication app(qargc, qargv);
    RegisterAll();
    // Initialize takes the library's own options out of argv, so whatever is left afterwards is
    // unknown and stops the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

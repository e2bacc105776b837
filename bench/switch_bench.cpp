// A picture switch on the real window: the stages of Make_Rgn called one by one as Make_Rgn
// calls them (probe, window, decode, trace, region, X round trip), each timed with the
// monotonic clock, then Make_Rgn itself. Needs an X display.
//
//   zuna-bench-switch [--runs N] PICTURE...

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "host/qt/qt_world.h"
#include "host/x11/x11.h"
#include "mascot/outline/make_rgn.h"
#include "picinfo/picinfo.h"
#include "state/form1.h"
#include "state/screen_units.h"
#include "trace/trace.h"

namespace {

// Readings of a monotonic clock: only differences between them are meaningful, and setting the
// system time does not disturb them.
double NowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sorts a copy, so the caller's samples keep their order. With an even count the two middle values
// are averaged: 1, 2, 4, 9 gives 3. An empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// These texts are both the printed row labels, in this order, and the keys under which main stores
// its times. They must match the keys letter for letter, leading spaces included; a row whose key
// is not found prints the limit message instead of a time.
const char* const kStages[] = {"probe",
                               "window",
                               "decode",
                               "  of which Qt's decode",
                               "trace",
                               "region",
                               "X round trip",
                               "  of which the shape",
                               "  of which the show",
                               "all but decode",
                               "Make_Rgn whole"};

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::vector<std::string> pictures;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            pictures.push_back(a);
    }
    if (pictures.empty()) {
        std::fprintf(stderr, "usage: zuna-bench-switch [--runs N] PICTURE...\n");
        return 2;
    }
    // Must be set before the QApplication is built, because Qt chooses its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "xcb");
    int qargc = 1;
    char* qargv[] = {argv[0], nullptr};
    QApplication app(qargc, qargv);

    zuna::qt::QtWorld world("bench", true, "/dev/null");
    zuna::qt::MascotWidget& window = world.window;
    zuna::Form1 f(world.platform());

    const int16_t bdr = static_cast<int16_t>(world.windows.GetSystemMetrics(zuna::SM_CXFRAME));
    const int16_t cap = static_cast<int16_t>(world.windows.GetSystemMetrics(zuna::SM_CYCAPTION));
    // The form gets the same border and caption as the staged trace below, so both ways of
    // switching work with equal offsets.
    f.BDR_W = bdr;
    f.CAP_H = cap;
    window.move(0, 0);
    // The window is shown once before any timing, so the first run does not pay for its creation.
    window.show();
    zuna::qt::sync();
    QScreen* scr = QGuiApplication::primaryScreen();
    // A twip is 1/1440 inch, so the fallback of 15 matches a screen of 96 dots an inch.
    const int tppx = scr ? zuna::TwipsPerPixel(scr->logicalDotsPerInchX()) : 15;
    const int tppy = scr ? zuna::TwipsPerPixel(scr->logicalDotsPerInchY()) : 15;

    std::printf("%-24s", "stage (median ms)");
    for (const std::string& p : pictures)
        std::printf(" %18s", p.substr(p.find_last_of('/') + 1).c_str());
    std::printf("\n");
    std::vector<std::map<std::string, double>> results;
    std::vector<std::string> notes;
    for (const std::string& path : pictures) {
        std::map<std::string, std::vector<double>> t;
        // Declared outside the run loop because the note after it reports the last run's trace and
        // size.
        zuna::TraceResult r;
        int32_t width = 0, height = 0;
        for (int run = 0; run < runs; ++run) {
            double a = NowMs();
            const std::string info = zuna::Get_Pic_Info(path, width, height);
            double b = NowMs();
            t["probe"].push_back(b - a);
            // The probe reports failure in its text, so the prefix is tested along with the size.
            if (info.compare(0, 5, "error") == 0 || width <= 0 || height <= 0) {
                std::fprintf(stderr, "zuna-bench-switch: the probe cannot read %s\n", path.c_str());
                return 1;
            }

            a = NowMs();
            // Hidden first, so the new size and shape are set before the window is shown again
            // below. The size is in twips and the height includes the caption: with 15 twips a
            // pixel and a caption of 18, a 512 x 512 picture asks for 7680 x 7950.
            window.setVisible(false);
            window.resize(static_cast<float>(width) * tppx,
                          static_cast<float>(cap + height) * tppy);
            b = NowMs();
            t["window"].push_back(b - a);

            a = NowMs();
            if (!window.loadPicture(path)) {
                std::fprintf(stderr, "zuna-bench-switch: cannot load %s\n", path.c_str());
                return 1;
            }
            b = NowMs();
            t["decode"].push_back(b - a);

            a = NowMs();
            zuna::VertexArray points;
            // The bounds are the last column and row as the probe gave them, while the pixels come
            // from the picture just loaded.
            r = zuna::TraceOutline(width - 1, height - 1, window.pixels(), bdr, cap, points);
            b = NowMs();
            t["trace"].push_back(b - a);

            // The region as MascotWidget::setRegion builds it, then handed to the window.
            a = NowMs();
            QPolygon poly;
            poly.reserve(r.count);
            for (int i = 0; i < r.count; ++i) poly << QPoint(points[i].x, points[i].y);
            const QRegion rgn(poly, Qt::WindingFill);
            b = NowMs();
            t["region"].push_back(b - a);

            a = NowMs();
            // Requests to the X server are buffered, so without the sync the clock would stop
            // before the server had dealt with the shape. The same holds for the show that
            // follows.
            window.setMask(rgn);
            zuna::qt::sync();
            b = NowMs();
            window.setVisible(true);
            zuna::qt::sync();
            const double c = NowMs();
            t["X round trip"].push_back(c - a);
            t["  of which the shape"].push_back(b - a);
            t["  of which the show"].push_back(c - b);
            // Handles the events caused by the show outside the timed spans, so they are not
            // charged to a later stage.
            QApplication::processEvents();

            // The toolkit's decode alone, from the same bytes.
            QFile file(QString::fromLocal8Bit(path.c_str()));
            file.open(QIODevice::ReadOnly);
            // The file is read before the clock starts, so this sample holds decoding and no disk
            // access. It is an extra decode and adds nothing to the decode stage.
            QByteArray data = file.readAll();
            a = NowMs();
            QBuffer buffer(&data);
            QImageReader reader(&buffer);
            const QImage img = reader.read();
            b = NowMs();
            t["  of which Qt's decode"].push_back(b - a);

            // Make_Rgn shows a message box for an outline cut at the vertex limit, and waits.
            if (r.tooComplex) continue;
            // Make_Rgn takes the picture's path from the form. It repeats the whole switch, so its
            // time is measured on its own and not added up from the stages.
            f.FILE_NAM = path;
            a = NowMs();
            zuna::Make_Rgn(f);
            zuna::qt::sync();
            b = NowMs();
            t["Make_Rgn whole"].push_back(b - a);
            QApplication::processEvents();
        }
        std::map<std::string, double> m;
        // Each stage gets its own median, so the stages of a column need not add up to the whole
        // exactly.
        for (auto& [k, v] : t) m[k] = Median(v);
        // The two rows for the shape and the show are left out because the X round trip already
        // contains them.
        m["all but decode"] =
            m["probe"] + m["window"] + m["trace"] + m["region"] + m["X round trip"];
        results.push_back(m);
        char note[200];
        // A note too long for the buffer is cut short, still with its terminating zero.
        std::snprintf(note, sizeof note, "%s: %dx%d, %d vertices%s, %lld moves, %lld pixel reads",
                      path.substr(path.find_last_of('/') + 1).c_str(), width, height, r.count,
                      r.tooComplex ? " (the limit)" : "", static_cast<long long>(r.moves),
                      static_cast<long long>(r.pixelReads));
        notes.push_back(note);
    }
    for (const char* s : kStages) {
        std::printf("%-24s", s);
        for (auto& m : results) {
            // Tested with count because the index operator would insert a zero for a missing key.
            // The whole of Make_Rgn is missing when the trace hit the vertex limit, since the run
            // loop then skips it.
            if (m.count(s))
                std::printf(" %18.3f", m[s]);
            else
                std::printf(" %18s", "(limit: a message)");
        }
        std::printf("\n");
    }
    for (const std::string& n : notes) std::printf("%s\n", n.c_str());
    std::printf("runs per picture: %d\n", runs);
    return 0;
}

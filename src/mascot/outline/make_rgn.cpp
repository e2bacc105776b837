#include "mascot/outline/make_rgn.h"

#include <csignal>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "frames/frames.h"
#include "mascot/behaviour/caution.h"
#include "mascot/behaviour/menu.h"
#include "mascot/core/log.h"
#include "mascot/core/settings.h"
#include "mascot/core/settings_keys.h"
#include "mascot/core/startup.h"
#include "picinfo/picinfo.h"
#include "state/form1.h"
#include "state/monitors.h"
#include "text/text.h"
#include "trace/trace.h"

namespace zuna {

namespace {

namespace text {
constexpr const char* kBadPictureHead = "ﾋﾟｸﾁｬﾌｧｲﾙ『";
constexpr const char* kBadPictureTail = "』は存在しない、または異常です";
constexpr const char* kNoBackground = "背景の色が不明です";
constexpr const char* kFailure1 = "輪郭の取得ができませんでした1";
constexpr const char* kFailure2 = "輪郭の取得ができませんでした2";
constexpr const char* kTooComplex = "ピクチャの形が複雑すぎます";
constexpr const char* kTooSmall = "輪郭の取得失敗\r\n画像の位置を少し変えてみて下さい";
constexpr const char* kTooSmallTitle = "Sorry";
constexpr const char* kHowToHeading = "■ＢＭＰの作り方";
constexpr const char* kPointerPicture = "Pointer1.gif";
}  // namespace text

// The line of the explanation the pointer shows, by kind of failure.
constexpr int16_t kLineNoBackground = 2;
constexpr int16_t kLineTooSmall = 8;
constexpr int16_t kLineFailure1 = 14;

// What the probe leaves in a size it did not read.
constexpr int32_t kUnread = std::numeric_limits<int32_t>::min();

// A refused picture ends the process. During the day the home the mascot has come to stands
// in the settings first, as the closing procedure would write it; at start-up nothing is
// written.
void KeepHome(Form1& f) {
    if (f.started) SaveHome(f);
}

// What the probe's "error" results mean, for the log.
const char* ProbeFailure(const std::string& info) {
    if (info.compare(0, 6, "error0") == 0) return "not a BMP, JPEG, GIF or PNG file name";
    if (info.compare(0, 6, "error1") == 0) return "the file cannot be opened";
    if (info.compare(0, 6, "error2") == 0) return "the file does not begin as its name says";
    return "the header holds a block the probe does not know";
}

// Ends the process (endNow does not return). The message box names the file only; the log
// says why.
void BadPicture(Form1& f, const std::string& why) {
    qCWarning(lcPicture, "%s: %s", f.FILE_NAM.c_str(), why.c_str());
    KeepHome(f);
    MsgBox(f, text::kBadPictureHead + f.FILE_NAM + text::kBadPictureTail);
    f.P.sys->endNow();
}

// From the probe to the last frame outlined nothing is written: a terminate request while
// start-up is here ends the process at once.
class PictureWork {
public:
    explicit PictureWork(Form1& f) : f_(f), before_(f.loadingPicture) { f_.loadingPicture = 1; }
    ~PictureWork() { end(); }
    PictureWork(const PictureWork&) = delete;
    PictureWork& operator=(const PictureWork&) = delete;
    void end() { f_.loadingPicture = before_; }

private:
    Form1& f_;
    const std::sig_atomic_t before_;
};

// A size the window and the 16-bit trace can hold: positive, below 32768 pixels, and with
// every window coordinate of the picture (frame and caption added) inside 16 bits, which is
// also the X protocol's limit for window coordinates.
bool SizeFits(const Form1& f, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width >= 32768 || height >= 32768) return false;
    return int32_t{f.BDR_W} + width - 1 <= 32767 &&
           int32_t{f.BDR_W} + f.CAP_H + height - 1 <= 32767;
}

std::string SizeText(int32_t width, int32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string SizeRefused(int32_t width, int32_t height) {
    return "its size of " + SizeText(width, height) +
           " pixels is more than a window takes (below 32768 with frame and caption) or none";
}

// The window holds the caption and the picture; neither size adds the frames.
void SizeWindow(Form1& f) {
    const float w = static_cast<float>(f.PIC_XMAX + 1) * static_cast<float>(f.TPPX());
    const float h = static_cast<float>(f.CAP_H + f.PIC_YMAX + 1) * static_cast<float>(f.TPPY());
    f.window().resize(w, h);
}

// A window whose centre lies beyond its monitor's right or bottom edge comes back until the
// centre is on that edge; one beyond the left or top edge stays where the user put it. Its
// monitor is the one that holds its centre, or the nearest one.
void KeepOnScreen(Form1& f) {
    MascotWindow& w = f.window();
    const float width = w.width();
    const float height = w.height();
    const MonitorRect m = MonitorOfWindow(f.P.windows->screen(), w.left(), w.top(), width, height);
    const float right = m.left + m.width;
    const float bottom = m.top + m.height;
    if (w.left() + width - right > width / 2) {
        w.move(right - width / 2, w.top());
        f.OX = RoundTo32(w.left());
    }
    if (w.top() + height - bottom > height / 2) {
        w.move(w.left(), bottom - height / 2);
        f.OY = RoundTo32(w.top());
    }
}

void SetRegion(Form1& f, const VertexArray& points, int count) {
    f.window().setRegion(points.data(), count);
    if (++f.RGN_H == 0) f.RGN_H = 1;
}

// After a failure's message: the pointer picture's own failure ends here.
void EndIfExplaining(Form1& f) {
    if (f.cautionDepth == 0) return;
    KeepHome(f);
    f.P.sys->endNow();
}

void OpenPicture(Form1& f) {
    Shell_Open(f, f.window().handle(), f.FILE_NAM, "");
}

void Explain(Form1& f, int16_t line) {
    caution(f, text::kHowToHeading, line, text::kPointerPicture);
}

// With the first frame shown: every later frame of an animated picture outlined once, here,
// and the animation started.
void Animate(Form1& f) {
    MascotWindow& w = f.window();
    FrameSource* frames = w.laterFrames();
    if (!frames) return;
    const std::vector<int> delays =
        OutlineLaterFrames(*frames, f.PIC_XMAX, f.PIC_YMAX, f.BDR_W, f.CAP_H);
    w.startAnimation(delays, frames->loopCount());
}

bool EndsInUpperGif(const std::string& name) {
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "GIF") == 0;
}

}  // namespace

void Make_Rgn(Form1& f) {
    MascotWindow& w = f.window();
    w.setVisible(false);
    PictureWork work(f);

    int32_t width = kUnread;
    int32_t height = kUnread;
    const std::string info = Get_Pic_Info(f.FILE_NAM, width, height);
    if (info.compare(0, 5, "error") == 0)
        return BadPicture(f, "the probe answered \"" + info + "\": " + ProbeFailure(info));
    // A top-down bitmap stores its height negated.
    if (height != kUnread && height < 0 && EqualsAsciiIgnoreCase(Get_Ext(f.FILE_NAM), "BMP"))
        height = -height;

    // A probe that succeeded without meeting the size (a JPEG scan or a GIF trailer first)
    // leaves it to the loaded picture.
    const bool sizeRead = width != kUnread && height != kUnread;
    if (sizeRead && !SizeFits(f, width, height)) return BadPicture(f, SizeRefused(width, height));
    w.setFramesWanted(f.animate);
    if (!w.loadPicture(f.FILE_NAM))
        return BadPicture(f,
                          "the picture cannot be decoded (damaged, cut short, or past the "
                          "limits of what is decoded)");
    const PixelView loaded = w.pixels();
    if (sizeRead) {
        // The window and the grid never reach beyond what the loader decoded. A header that
        // claims more than the picture holds (a GIF image larger than its screen, which the
        // loader clips to the screen) is a damaged picture: sized by the header, a file of a
        // few bytes would take a window and its backing store of gigabytes.
        if (width > loaded.width || height > loaded.height)
            return BadPicture(f, "its header gives " + SizeText(width, height) +
                                     " pixels, its picture holds " +
                                     SizeText(loaded.width, loaded.height));
    } else {
        if (width == kUnread) width = loaded.width;
        if (height == kUnread) height = loaded.height;
        if (!SizeFits(f, width, height)) return BadPicture(f, SizeRefused(width, height));
    }
    f.PIC_XMAX = width - 1;
    f.PIC_YMAX = height - 1;
    SizeWindow(f);
    KeepOnScreen(f);

    VertexArray points;
    const TraceResult r =
        TraceOutline(f.PIC_XMAX, f.PIC_YMAX, w.pixels(), f.BDR_W, f.CAP_H, points);
    switch (r.outcome) {
        case TraceOutcome::Polygon:
            if (r.tooComplex) MsgBox(f, text::kTooComplex);
            SetRegion(f, points, r.count);
            Animate(f);
            work.end();
            if (f.settingsMode()) INI_Write_CAP(f, key::kFile, f.FILE_NAM);
            w.setVisible(true);
            return;
        case TraceOutcome::Rectangle:
            SetRegion(f, points, r.count);
            Animate(f);
            work.end();
            w.setVisible(true);
            return;
        case TraceOutcome::BackgroundUndecided:
            MsgBox(f, text::kNoBackground);
            EndIfExplaining(f);
            OpenPicture(f);
            Explain(f, kLineNoBackground);
            return;
        case TraceOutcome::Failure1:
            f.P.timer1->setEnabled(false);
            f.P.timer2->setEnabled(false);
            if (!EndsInUpperGif(f.FILE_NAM)) KeepHome(f);
            MsgBox(f, text::kFailure1);
            EndIfExplaining(f);
            OpenPicture(f);
            if (!EndsInUpperGif(f.FILE_NAM)) f.P.sys->endNow();
            f.P.timer1->setEnabled(true);
            Explain(f, kLineFailure1);
            return;
        case TraceOutcome::Failure2:
            KeepHome(f);
            MsgBox(f, text::kFailure2);
            EndIfExplaining(f);
            OpenPicture(f);
            f.P.sys->endNow();
            return;
        case TraceOutcome::TooSmall:
            f.P.timer1->setEnabled(false);
            MsgBox(f, text::kTooSmall, text::kTooSmallTitle);
            EndIfExplaining(f);
            OpenPicture(f);
            Explain(f, kLineTooSmall);
            return;
        case TraceOutcome::InvalidGrid:
            break;
    }
    // SizeFits keeps every grid that reaches the trace valid.
    BadPicture(f, "its pixels cannot be traced");
}

}  // namespace zuna

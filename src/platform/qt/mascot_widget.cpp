#include "platform/qt/mascot_widget.h"

#include <QCloseEvent>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <QGuiApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/qt/animation.h"
#include "platform/qt/x11.h"

namespace zuna::qt {

namespace {

int16_t buttonCode(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

int16_t buttonMask(Qt::MouseButtons b) {
    return static_cast<int16_t>((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
                                (b & Qt::MiddleButton ? 4 : 0));
}

int16_t shiftMask(Qt::KeyboardModifiers m) {
    return static_cast<int16_t>((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                                (m & Qt::AltModifier ? 4 : 0));
}

// Opens a picture by its byte path, so that names that are not valid UTF-8 still load. The
// reader then takes from the file only what the picture needs: reading the whole file first
// would let a huge file (a valid header before gigabytes of anything) take that much memory.
bool openPicture(QFile& file, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

}  // namespace

// Pic: paints the loaded picture over the system window colour and keeps the colours it
// shows, 0x00BBGGRR a pixel, for the outline tracer.
class PicWidget final : public QWidget {
public:
    explicit PicWidget(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(false);
    }

    // With keepFrames, the reader of a picture with more frames goes on to `decoder`.
    bool load(const std::string& path, bool keepFrames = false) {
        frame_ = nullptr;
        decoder.reset();
        auto file = std::make_unique<QFile>();
        if (!openPicture(*file, path)) return false;
        auto reader = std::make_unique<QImageReader>(file.get());
        QImage img = reader->read();
        if (img.isNull()) return false;
        // Transparent pixels show the window colour, and so read as that colour.
        // RGBX8888 holds a pixel as the bytes R, G, B, X: read as a 32-bit word on this
        // little-endian machine that is 0xXXBBGGRR, the program's colour once X is cleared.
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "colours are read as little-endian words");
        QImage shown(img.size(), QImage::Format_RGBX8888);
        shown.fill(palette().color(QPalette::Base));
        {
            QPainter p(&shown);
            p.drawImage(0, 0, img);
        }
        shown_ = shown;
        const int w = shown_.width(), h = shown_.height();
        colours_.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(shown_.constScanLine(y));
            uint32_t* out = colours_.data() + static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) out[x] = row[x] & 0x00FFFFFFu;
        }
        setFixedSize(w, h);
        update();
        if (keepFrames && reader->supportsAnimation())
            decoder = FrameDecoder::open(std::move(file), std::move(reader), shown_.size(),
                                         palette().color(QPalette::Base));
        return true;
    }

    // Shows a frame of the animation instead of the first (null: the first again).
    void showFrame(const QImage* frame) {
        frame_ = frame;
        update();
    }

    const QImage& image() const { return shown_; }

    PixelView view() const {
        PixelView v;
        v.width = shown_.width();
        v.height = shown_.height();
        v.bits = colours_.data();
        v.stride = v.width;
        return v;
    }

    PicEvents* events = nullptr;
    std::unique_ptr<FrameDecoder> decoder;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.drawImage(0, 0, frame_ ? *frame_ : shown_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (events && events->down)
            events->down(buttonCode(e->button()), shiftMask(e->modifiers()),
                         static_cast<float>(e->position().x()), static_cast<float>(e->position().y()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (events && events->move)
            events->move(buttonMask(e->buttons()), shiftMask(e->modifiers()),
                         static_cast<float>(e->position().x()), static_cast<float>(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The popup opens on the release (Qt 6.4 reports the context menu on the press).
        if (events && events->up)
            events->up(buttonCode(e->button()), shiftMask(e->modifiers()),
                       static_cast<float>(e->position().x()), static_cast<float>(e->position().y()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && events && events->dblClick) events->dblClick();
    }
    void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }

private:
    QImage shown_;
    std::vector<uint32_t> colours_;
    const QImage* frame_ = nullptr;
};

MascotWidget::MascotWidget()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      animation_([this](const ShownFrame& f) { showFrame(f); },
                 [this] { return !QWidget::isVisible() || isMinimized(); }) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(pal);
    setAutoFillBackground(true);
    pic_ = new PicWidget(this);
    pic_->events = &events_;
    caption_ = "ズナ";
    setWindowTitle(QString::fromStdString(caption_));
    winId();  // the X window exists from now on, so its caption is visible to other mascots
}

MascotWidget::~MascotWidget() = default;

void MascotWidget::setPictureOffset(int x, int y) { pic_->move(x, y); }

void MascotWidget::setEvents(PicEvents events) { events_ = std::move(events); }

int MascotWidget::tppx() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? std::max(1, static_cast<int>(std::lround(1440.0 / s->logicalDotsPerInchX()))) : 15;
}
int MascotWidget::tppy() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? std::max(1, static_cast<int>(std::lround(1440.0 / s->logicalDotsPerInchY()))) : 15;
}

void MascotWidget::setCaption(const std::string& text) {
    caption_ = text;
    setWindowTitle(QString::fromStdString(text));
    sync();  // the other mascots' search must see the new caption at once
}

std::string MascotWidget::caption() const { return caption_; }

float MascotWidget::left() const { return static_cast<float>(geometry().x() * tppx()); }
float MascotWidget::top() const { return static_cast<float>(geometry().y() * tppy()); }
float MascotWidget::width() const { return static_cast<float>(QWidget::width() * tppx()); }
float MascotWidget::height() const { return static_cast<float>(QWidget::height() * tppy()); }

void MascotWidget::move(float l, float t) {
    // X window coordinates are 16-bit: the server would wrap anything beyond (a "left" of
    // 2147483647 twips put the window near the left edge), and an infinite value has no
    // integer at all. Out-of-range places stop at the limit, which still counts as beyond
    // the screen's edge.
    const auto pixels = [](float twips, int perPixel) {
        const double px = std::nearbyint(static_cast<double>(twips) / perPixel);
        if (!(px > -32768.0)) return -32768;
        if (px > 32767.0) return 32767;
        return static_cast<int>(px);
    };
    QWidget::move(pixels(l, tppx()), pixels(t, tppy()));
}

void MascotWidget::resize(float w, float h) {
    const int pw = std::max(1, static_cast<int>(std::nearbyint(w / tppx())));
    const int ph = std::max(1, static_cast<int>(std::nearbyint(h / tppy())));
    setFixedSize(pw, ph);
}

void MascotWidget::setVisible(bool on) { QWidget::setVisible(on); }

bool MascotWidget::isVisible() const { return QWidget::isVisible(); }

void MascotWidget::minimize() { showMinimized(); }

void MascotWidget::showNormal() {
    QWidget::showNormal();
    activateWindow();
}

bool MascotWidget::isMinimized() const {
    // Qt reports what was asked, even when no window manager acted on it: read the state
    // the window manager set.
    // The window handle's id: Qt makes a new X window on the show after a keep-above change,
    // and internalWinId() goes on answering the old one.
    const xcb_window_t w = static_cast<xcb_window_t>(handle());
    if (!w || !xConnection()) return QWidget::isMinimized();
    const std::vector<uint32_t> state = propertyLongs(w, atom("WM_STATE"), atom("WM_STATE"));
    if (!state.empty() && state[0] == 3) return true;  // IconicState
    const xcb_atom_t hidden = atom("_NET_WM_STATE_HIDDEN");
    for (uint32_t a : propertyLongs(w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM))
        if (a == hidden) return true;
    return false;
}

void MascotWidget::setTopmost(bool on) {
    if (!QWidget::isVisible()) show();
    // setWindowFlags would hide and recreate the window; the window handle's flag only
    // sends the _NET_WM_STATE message. Qt still makes a new X window at the next show after
    // a hide; the widget's own record of the flags must agree so that the new one keeps the
    // state (handle() follows the new id).
    overrideWindowFlags(on ? windowFlags() | Qt::WindowStaysOnTopHint
                           : windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (QWindow* wh = windowHandle()) wh->setFlag(Qt::WindowStaysOnTopHint, on);
}

void MascotWidget::setRegion(const POINT* points, int count) {
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    setMask(QRegion(poly, Qt::WindingFill));
}

void MascotWidget::closeWindow() { close(); }

WinId MascotWidget::handle() const {
    QWindow* wh = windowHandle();
    return wh ? static_cast<WinId>(wh->winId()) : static_cast<WinId>(internalWinId());
}

bool MascotWidget::loadPicture(const std::string& path) {
    // The frames of the picture before go first.
    animation_.stop();
    pic_->showFrame(nullptr);
    return pic_->load(path, framesWanted_);
}

void MascotWidget::setFramesWanted(bool on) { framesWanted_ = on; }

FrameSource* MascotWidget::laterFrames() { return pic_->decoder.get(); }

void MascotWidget::startAnimation(const std::vector<int>& delaysMs, int loopCount) {
    std::unique_ptr<FrameDecoder> decoder = std::move(pic_->decoder);
    if (!decoder || delaysMs.size() < 2) return;
    // The first frame shows as loaded, with the region just set from its outline.
    std::vector<ShownFrame> frames{{pic_->image(), mask()}};
    for (ShownFrame& f : decoder->takeFrames()) frames.push_back(std::move(f));
    decoder.reset();  // the reader and the colour grid
    animation_.start(std::move(frames), delaysMs, loopCount);
}

// One repaint and one shape change a frame; the regions were made at load.
void MascotWidget::showFrame(const ShownFrame& frame) {
    pic_->showFrame(animation_.frame() == 0 ? nullptr : &frame.image);
    setMask(frame.region);
}

PixelView MascotWidget::pixels() const { return pic_->view(); }

void MascotWidget::closeEvent(QCloseEvent* e) {
    if (!closing_) {
        closing_ = true;
        if (events_.closing) events_.closing();
    }
    e->accept();
}

}  // namespace zuna::qt

#include "host/qt/mascot_widget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/shape.h>

#include <QBackingStore>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "host/qt/animation.h"
#include "host/qt/picture_device.h"
#include "host/qt/startup_steps.h"
#include "host/x11/x11.h"
#include "state/screen_units.h"

namespace zuna::qt {

namespace {

int16_t buttonCode(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

int16_t buttonMask(Qt::MouseButtons b) {
    return static_cast<int16_t>((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
                                (b & Qt::MiddleButton ? 4 : 0));
}

int16_t shiftMask(Qt::KeyboardModifiers m) {
    return static_cast<int16_t>((m & Qt::ShiftModifier ? 1 : 0) |
                                (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

// The X server's place of a point in Qt's logical pixels. A scaled screen (QT_SCALE_FACTOR, a
// font DPI above 96) has more device pixels to a logical one, counted from the screen's
// top-left corner, which Qt keeps the same in both.
QPoint DevicePlace(const QWidget& w, QPoint logical) {
    const QScreen* scr = w.screen();
    if (!scr) return logical;
    const QPoint corner = scr->geometry().topLeft();
    const QPointF device = QPointF(corner) + QPointF(logical - corner) * scr->devicePixelRatio();
    // X window coordinates are 16-bit.
    const auto clamp = [](double v) { return static_cast<int>(std::clamp(v, -32768.0, 32767.0)); };
    return QPoint(clamp(std::nearbyint(device.x())), clamp(std::nearbyint(device.y())));
}

// The other way: a place the X server tells, in the mascot's own pixels.
QPoint LogicalPlace(const QWidget& w, QPoint device) {
    const QScreen* scr = w.screen();
    if (!scr || scr->devicePixelRatio() == 1.0) return device;
    const QPoint corner = scr->geometry().topLeft();
    const QPointF logical = QPointF(corner) + QPointF(device - corner) / scr->devicePixelRatio();
    return QPoint(static_cast<int>(std::nearbyint(logical.x())),
                  static_cast<int>(std::nearbyint(logical.y())));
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

// Holds the X server while it lives: every other client's requests wait meanwhile.
class ServerHold {
public:
    explicit ServerHold(xcb_connection_t* c) : c_(c) {
        if (c_) xcb_grab_server(c_);
    }
    ~ServerHold() {
        if (!c_) return;
        xcb_ungrab_server(c_);
        xcb_flush(c_);
    }
    ServerHold(const ServerHold&) = delete;
    ServerHold& operator=(const ServerHold&) = delete;

private:
    xcb_connection_t* c_;
};

}  // namespace

// Pic: paints the loaded picture over the system window colour. The picture as shown is
// also the outline tracer's colour grid: one full-size copy besides the window's backing
// store, however large the picture.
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
        // The window is hidden while it takes a new picture: the old picture and the window's
        // backing store of its size go first, so that neither is alive beside the new picture
        // and its decoded form. The toolkit sizes the backing store again at the next paint.
        shown_ = QImage();
        QBackingStore* store = window()->backingStore();
        if (store && !window()->isVisible() && store->size().width() * store->size().height() > 1)
            store->resize(QSize(1, 1));
        auto file = std::make_unique<QFile>();
        if (!openPicture(*file, path)) return false;
        // The decoder reads through a counter of its work, which stops it where the limits
        // are passed; a first picture stopped short is refused.
        auto picture = std::make_unique<CountedPicture>(std::move(file), kMaxFramePixels);
        auto reader = std::make_unique<QImageReader>(picture.get());
        QImage shown;
        {
            const QImage img = reader->read();
            if (img.isNull() || !picture->firstPictureWhole()) return false;
            // Transparent pixels show the window colour, and so read as that colour.
            shown = QImage(img.size(), QImage::Format_RGBX8888);
            if (shown.isNull()) return false;
            shown.fill(palette().color(QPalette::Base));
            QPainter p(&shown);
            p.drawImage(0, 0, img);
        }
        shown_ = std::move(shown);
        setFixedSize(shown_.size());
        update();
        if (keepFrames && reader->supportsAnimation())
            decoder = FrameDecoder::open(std::move(picture), std::move(reader), shown_.size(),
                                         palette().color(QPalette::Base));
        return true;
    }

    // Shows a frame of the animation instead of the first (null: the first again).
    void showFrame(const QImage* frame) {
        frame_ = frame;
        update();
    }

    const QImage& image() const { return shown_; }

    // RGBX8888 holds a pixel as the bytes R, G, B, X: read as a 32-bit word on this
    // little-endian machine that is 0xXXBBGGRR, the program's colour once X is masked off.
    PixelView view() const {
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "colours are read as little-endian words");
        PixelView v;
        v.width = shown_.width();
        v.height = shown_.height();
        v.bits = reinterpret_cast<const uint32_t*>(shown_.constBits());
        v.stride = static_cast<int32_t>(shown_.bytesPerLine() / 4);
        v.mask = 0x00FFFFFFu;
        return v;
    }

    PicEvents* events = nullptr;
    const QPoint* windowPlace = nullptr;  // the window's own record of its place on the screen
    std::unique_ptr<FrameDecoder> decoder;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.drawImage(0, 0, frame_ ? *frame_ : shown_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPointF at = onPicture(e);
        if (events && events->down)
            events->down(buttonCode(e->button()), shiftMask(e->modifiers()),
                         static_cast<float>(at.x()), static_cast<float>(at.y()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPointF at = onPicture(e);
        if (events && events->move)
            events->move(buttonMask(e->buttons()), shiftMask(e->modifiers()),
                         static_cast<float>(at.x()), static_cast<float>(at.y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const QPointF at = onPicture(e);
        // The popup opens on the release (Qt 6.4 reports the context menu on the press).
        if (events && events->up)
            events->up(buttonCode(e->button()), shiftMask(e->modifiers()),
                       static_cast<float>(at.x()), static_cast<float>(at.y()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && events && events->dblClick) events->dblClick();
    }
    void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }

private:
    // The cursor's place on the picture, measured from where the window has been asked to
    // stand. The window manager carries out a move a moment later, and until then the
    // toolkit's local position is measured from the old place: a drag would add each step
    // of the pointer again on top of a move still under way.
    QPointF onPicture(const QMouseEvent* e) const {
        if (!windowPlace) return e->position();
        return e->globalPosition() - QPointF(*windowPlace + pos());
    }

    QImage shown_;
    const QImage* frame_ = nullptr;
};

// The mascot never takes the keyboard: it has no use for keys, and a window manager may focus
// a window that comes back from the minimised state (openbox does, whatever the user time
// says). Its popup menu takes the keyboard by its own grab while it is open.
MascotWidget::MascotWidget()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      animation_([this](const ShownFrame& f) { showFrame(f); },
                 [this] { return !QWidget::isVisible() || isMinimized(); }) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(pal);
    setAutoFillBackground(true);
    pic_ = new PicWidget(this);
    pic_->events = &events_;
    pic_->windowPlace = &place_;
    caption_ = "ズナ";
    setWindowTitle(QString::fromStdString(caption_));
    // A mascot that shows itself (a blink, a timed appearance, a new picture) must leave the
    // keyboard with the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    winId();  // the X window exists from now on, so its caption is visible to other mascots
    place_ = pos();
    x_ = xConnection();
    if (x_) {
        wmState_ = atom("WM_STATE");
        netWmState_ = atom("_NET_WM_STATE");
        netWmStateHidden_ = atom("_NET_WM_STATE_HIDDEN");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

MascotWidget::~MascotWidget() = default;

void MascotWidget::setPictureOffset(int x, int y) {
    pic_->move(x, y);
}

void MascotWidget::setEvents(PicEvents events) {
    events_ = std::move(events);
}

void MascotWidget::setShownHook(std::function<void()> hook) {
    shownHook_ = std::move(hook);
}

int MascotWidget::tppx() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? TwipsPerPixel(s->logicalDotsPerInchX()) : 15;
}
int MascotWidget::tppy() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? TwipsPerPixel(s->logicalDotsPerInchY()) : 15;
}

void MascotWidget::setCaption(const std::string& text) {
    caption_ = text;
    setWindowTitle(QString::fromStdString(text));
    sync();  // the other mascots' search must see the new caption at once
    qCDebug(lcX11, "caption \"%s\" on 0x%llx", text.c_str(),
            static_cast<unsigned long long>(handle()));
}

std::string MascotWidget::caption() const {
    return caption_;
}

float MascotWidget::left() const {
    return static_cast<float>(place_.x() * tppx());
}
float MascotWidget::top() const {
    return static_cast<float>(place_.y() * tppy());
}
float MascotWidget::width() const {
    return static_cast<float>(QWidget::width() * tppx());
}
float MascotWidget::height() const {
    return static_cast<float>(QWidget::height() * tppy());
}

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
    const QPoint to(pixels(l, tppx()), pixels(t, tppy()));
    // A shown window is moved by one configure request of its position, the way a plain X
    // client moves: Qt's own move also rewrites the size hints (which the window manager then
    // reads back) and asks the server for the frame's place. Qt learns the new place from the
    // window manager's answer, as it does for any move the window manager makes; keepPlace()
    // hands it over first wherever Qt itself is about to configure the window.
    xcb_connection_t* c = x_;
    const xcb_window_t w = static_cast<xcb_window_t>(handle());
    if (!c || !w || !QWidget::isVisible() || !testAttribute(Qt::WA_WState_Created)) {
        place_ = to;
        QWidget::move(to);
        return;
    }
    if (to == place_) return;
    place_ = to;
    const QPoint device = DevicePlace(*this, to);
    // Its configure event, when it comes, is the program's own move, not the window manager's.
    asked_.push_back(device);
    if (asked_.size() > 64) asked_.pop_front();
    const uint32_t values[2] = {static_cast<uint32_t>(device.x()),
                                static_cast<uint32_t>(device.y())};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}

void MascotWidget::keepPlace() {
    // Qt's record must hold the place before Qt itself configures the window (a resize sends
    // its idea of the position along with the size), and Qt's geometry cannot be trusted
    // across a hide, resize and show.
    if (geometry().topLeft() != place_) QWidget::move(place_);
}

void MascotWidget::afterShow() {
    keepPlace();
    // Qt may have made a new X window in the show, which knows nothing of an empty shape
    // (Qt gives its own mask to a new window, but an empty one is none). The shape request
    // follows the map request, before the window manager has mapped the window.
    if (emptyShape_) applyEmptyShape();
    // The window manager puts a window it maps on top of its layer. Asked now, the restack of
    // the hook (the settings dialog's, above the mascot) reaches it right behind the map request;
    // asked only once the map is seen, the mascot stands above the dialog for a round trip.
    if (QWidget::isVisible() && shownHook_) shownHook_();
}

void MascotWidget::resize(float w, float h) {
    const int pw = std::max(1, static_cast<int>(std::nearbyint(w / tppx())));
    const int ph = std::max(1, static_cast<int>(std::nearbyint(h / tppy())));
    keepPlace();
    setFixedSize(pw, ph);
    keepPlace();
}

void MascotWidget::setVisible(bool on) {
    keepPlace();
    // Qt replaces a window's X window at its first show after a keep-above change, and the old
    // one is gone before the new one bears the caption. Another mascot's numbering, walking the
    // window tree meanwhile, would find neither and take this mascot's number: the replacement
    // happens while this process holds the X server, so the others see the old window or the
    // new one. Nothing in the show waits on another client.
    const bool replacing = on && keepAboveChanged_ && !QWidget::isVisible();
    if (on && !QWidget::isVisible()) askNormalAtMap();
    if (!on) {
        asked_.clear();
        reported_.reset();
    }
    {
        const ServerHold hold(replacing ? x_ : nullptr);
        QWidget::setVisible(on);
    }
    if (replacing) keepAboveChanged_ = false;
    if (on) afterShow();
    animation_.windowChanged();
    startupStep(on ? "show" : "settings or switches, hide");
}

bool MascotWidget::isVisible() const {
    return QWidget::isVisible();
}

void MascotWidget::minimize() {
    keepPlace();
    showMinimized();
}

void MascotWidget::showNormal() {
    keepPlace();
    if (!QWidget::isVisible()) askNormalAtMap();
    QWidget::showNormal();  // not activated: the keyboard stays where the user works
    afterShow();
    animation_.windowChanged();
}

bool MascotWidget::isMinimized() const {
    // Qt reports what was asked, even when no window manager acted on it: the state is the
    // one the window manager set. The window handle's id: Qt makes a new X window on the show
    // after a keep-above change, and internalWinId() goes on answering the old one; a new id
    // is read once, and from then on followed by its property changes.
    const xcb_window_t w = static_cast<xcb_window_t>(handle());
    if (!w || !x_) return QWidget::isMinimized();
    if (w != minimizedOf_) readMinimized(w);
    return minimized_;
}

void MascotWidget::readMinimized(uint32_t window) const {
    xcb_connection_t* c = x_;
    // Both requests go out before either answer is awaited: one round trip.
    const xcb_get_property_cookie_t state =
        xcb_get_property(c, 0, window, wmState_, wmState_, 0, 1);
    const xcb_get_property_cookie_t net =
        xcb_get_property(c, 0, window, netWmState_, XCB_ATOM_ATOM, 0, 64);
    bool iconic = false;
    if (auto r = TakeReply(xcb_get_property_reply, c, state)) {
        if (r->format == 32 && xcb_get_property_value_length(r.get()) >= 4)
            iconic =
                *static_cast<const uint32_t*>(xcb_get_property_value(r.get())) == 3;  // IconicState
    }
    if (auto r = TakeReply(xcb_get_property_reply, c, net)) {
        if (r->format == 32) {
            const auto* atoms = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
            const int n = xcb_get_property_value_length(r.get()) / 4;
            for (int i = 0; i < n; ++i)
                if (atoms[i] == netWmStateHidden_) iconic = true;
        }
    }
    if (iconic != minimized_ || window != minimizedOf_)
        qCDebug(lcX11, "0x%x %s", window, iconic ? "minimised" : "not minimised");
    minimized_ = iconic;
    minimizedOf_ = window;
}

void MascotWidget::askNormalAtMap() {
    // Qt writes the iconic state into the window's hints when it minimises the window, and
    // takes it out again only when it restores the window itself. A window that the window
    // manager brought back (a task bar, _NET_ACTIVE_WINDOW) goes on asking to be iconic, and
    // its next map, a blink or a new picture, put it back into the task bar.
    const xcb_window_t w = static_cast<xcb_window_t>(handle());
    if (!x_ || !w || (windowState() & Qt::WindowMinimized)) return;
    enum : uint32_t { kStateHint = 1u << 1, kNormalState = 1, kIconicState = 3 };
    std::vector<uint32_t> hints = propertyLongs(w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    if (hints.size() < 3 || !(hints[0] & kStateHint) || hints[2] != kIconicState) return;
    hints[2] = kNormalState;
    xcb_change_property(x_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        static_cast<uint32_t>(hints.size()), hints.data());
    qCDebug(lcX11, "0x%x asks for the normal state at its next map", w);
}

void MascotWidget::configured(const xcb_configure_notify_event_t* e) {
    const xcb_window_t w = static_cast<xcb_window_t>(handle());
    if (!w || e->window != w || e->event != w) return;
    // While hidden the place is the program's record, which a resize must not lose; a
    // minimised window may be parked anywhere by the window manager.
    if (!QWidget::isVisible() || isMinimized()) return;
    QPoint at(e->x, e->y);
    const xcb_window_t root = xRoot();
    // A synthetic event gives the place on the screen (ICCCM 4.1.5); a real one the place in the
    // parent, which is the screen only for a window that no window manager has framed.
    if (!(e->response_type & 0x80) && (parentOf_ == w ? parent_ : root) != root) {
        const auto r = TakeReply(xcb_translate_coordinates_reply, x_,
                                 xcb_translate_coordinates(x_, w, root, 0, 0));
        if (!r) return;
        at = QPoint(r->dst_x, r->dst_y);
    }
    // Some window managers tell one place twice, with a real and with a synthetic event.
    if (reported_ == at) return;
    reported_ = at;
    const auto it = std::find(asked_.begin(), asked_.end(), at);
    if (it != asked_.end()) {
        asked_.erase(asked_.begin(), it + 1);
        return;
    }
    // Not a place the program asked for: the window manager moved the window (a drag with its
    // move key, a task bar, its own placement at the map). Moves asked before it count as done.
    asked_.clear();
    const QPoint logical = LogicalPlace(*this, at);
    if (logical == place_) return;
    qCDebug(lcX11, "0x%x moved by the window manager from %d, %d to %d, %d", w, place_.x(),
            place_.y(), logical.x(), logical.y());
    place_ = logical;
}

void MascotWidget::mapped() {
    // A new mascot comes out above the others: some window managers put a window that does not
    // take the keyboard beneath the one that has it, a copy beneath its original.
    if (!everMapped_) {
        everMapped_ = true;
        const auto w = static_cast<xcb_window_t>(handle());
        if (!restackAsPager(w, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE)) raiseWindow(w);
    }
    if (shownHook_) shownHook_();
}

bool MascotWidget::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    switch (ev->response_type & 0x7F) {
        case XCB_CONFIGURE_NOTIFY:
            configured(reinterpret_cast<const xcb_configure_notify_event_t*>(ev));
            return false;
        case XCB_REPARENT_NOTIFY: {
            const auto* r = reinterpret_cast<const xcb_reparent_notify_event_t*>(ev);
            if (r->window == r->event && r->window == static_cast<xcb_window_t>(handle())) {
                parentOf_ = r->window;
                parent_ = r->parent;
            }
            return false;
        }
        case XCB_MAP_NOTIFY: {
            const auto* m = reinterpret_cast<const xcb_map_notify_event_t*>(ev);
            if (m->window == m->event && m->window == static_cast<xcb_window_t>(handle())) mapped();
            return false;
        }
        case XCB_PROPERTY_NOTIFY:
            break;
        default:
            return false;
    }
    const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
    if (p->atom != wmState_ && p->atom != netWmState_) return false;
    // The window the state was read for, or a new X window of this widget.
    if (p->window == minimizedOf_ || p->window == static_cast<xcb_window_t>(handle())) {
        readMinimized(p->window);
        animation_.windowChanged();
    }
    return false;
}

void MascotWidget::keepAboveForLaterWindowManager(bool on) {
    // Without a window manager, Qt's change of a shown window's state is a message that nobody
    // hears. A window manager that starts later (a mascot started at login before it) takes
    // over the windows already shown and reads their state property: the state goes there too,
    // for as long as no window manager has taken the window (WM_STATE).
    const xcb_window_t w = static_cast<xcb_window_t>(handle());
    if (!x_ || !w || !QWidget::isVisible()) return;
    // A window that a window manager takes maps only when that one maps it; until then Qt
    // writes the property itself.
    const auto a = TakeReply(xcb_get_window_attributes_reply, x_, xcb_get_window_attributes(x_, w));
    if (!a || a->map_state == XCB_MAP_STATE_UNMAPPED || hasProperty(w, wmState_)) return;
    const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
    std::vector<uint32_t> state = propertyLongs(w, netWmState_, XCB_ATOM_ATOM);
    state.erase(std::remove(state.begin(), state.end(), above), state.end());
    if (on) state.push_back(above);
    xcb_change_property(x_, XCB_PROP_MODE_REPLACE, w, netWmState_, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(state.size()), state.data());
    xcb_flush(x_);
    qCDebug(lcX11, "keep-above %s in the state property of 0x%x, for a window manager to come",
            on ? "on" : "off", w);
}

void MascotWidget::setTopmost(bool on) {
    keepPlace();
    if (!QWidget::isVisible()) {
        askNormalAtMap();
        show();
    }
    // setWindowFlags would hide and recreate the window; the window handle's flag only
    // sends the _NET_WM_STATE message. Qt still makes a new X window at the next show after
    // a hide; the widget's own record of the flags must agree so that the new one keeps the
    // state (handle() follows the new id).
    overrideWindowFlags(on ? windowFlags() | Qt::WindowStaysOnTopHint
                           : windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (QWindow* wh = windowHandle()) {
        if (wh->flags().testFlag(Qt::WindowStaysOnTopHint) != on) keepAboveChanged_ = true;
        wh->setFlag(Qt::WindowStaysOnTopHint, on);
    }
    keepAboveForLaterWindowManager(on);
    qCDebug(lcX11, "keep-above %s on 0x%llx", on ? "on" : "off",
            static_cast<unsigned long long>(handle()));
    startupStep("keep above");
}

void MascotWidget::setRegion(const POINT* points, int count) {
    startupStep("trace");
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    qCDebug(lcX11, "shape of %d vertices on 0x%llx", count,
            static_cast<unsigned long long>(handle()));
    applyRegion(QRegion(poly, Qt::WindingFill));
    startupStep("region, shape");
}

void MascotWidget::applyRegion(const QRegion& region) {
    emptyShape_ = region.isEmpty();
    if (!emptyShape_) {
        setMask(region);
        return;
    }
    // An outline without area shows nothing and lets every click through. Qt reads an empty
    // mask as "no mask" (the whole window), so the empty shape goes to the X server directly.
    clearMask();
    applyEmptyShape();
}

void MascotWidget::applyEmptyShape() {
    xcb_connection_t* c = xConnection();
    const xcb_window_t w = static_cast<xcb_window_t>(handle());
    if (!c || !w) return;
    // No rectangles: the bounding shape is empty, and the input shape, which the server cuts
    // to the bounding one, with it.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, w,
                         0, 0, 0, nullptr);
    xcb_flush(c);
}

void MascotWidget::closeWindow() {
    close();
}

WinId MascotWidget::handle() const {
    QWindow* wh = windowHandle();
    return wh ? static_cast<WinId>(wh->winId()) : static_cast<WinId>(internalWinId());
}

bool MascotWidget::loadPicture(const std::string& path) {
    // The frames of the picture before go first.
    animation_.stop();
    pic_->showFrame(nullptr);
    startupStep("probe, resize");
    const bool ok = pic_->load(path, framesWanted_);
    startupStep("picture load");
    return ok;
}

void MascotWidget::setFramesWanted(bool on) {
    framesWanted_ = on;
}

FrameSource* MascotWidget::laterFrames() {
    return pic_->decoder.get();
}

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
    applyRegion(frame.region);
}

PixelView MascotWidget::pixels() const {
    return pic_->view();
}

void MascotWidget::closeEvent(QCloseEvent* e) {
    if (!closing_) {
        closing_ = true;
        if (events_.closing) events_.closing();
    }
    e->accept();
}

}  // namespace zuna::qt

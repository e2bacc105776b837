#include "host/qt/x11_window_system.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QStyle>

#include "host/qt/startup_steps.h"
#include "host/qt/window_walk.h"
#include "host/x11/x11.h"
#include "state/screen_units.h"

namespace zuna::qt {

namespace {

// How long a start waits for the numbering lock before it goes on under the grab alone.
constexpr int kInstanceLockPatienceMs = 2000;

}  // namespace

X11WindowSystem::~X11WindowSystem() {
    unlockInstances();
}

std::vector<WinId> X11WindowSystem::EnumWindows() {
    std::vector<WinId> ids;
    for (const TopLevelWindow& w : listWindows()) ids.push_back(w.id);
    return ids;
}

std::vector<TopLevelWindow> X11WindowSystem::listWindows() {
    return WalkWindows(xConnection(), xRoot());
}

std::string X11WindowSystem::GetWindowText(WinId w) {
    xcb_connection_t* c = xConnection();
    if (!c) return std::string();
    const xcb_window_t win = static_cast<xcb_window_t>(w);
    std::string t = propertyBytes(win, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
    const std::size_t nul = t.find('\0');
    if (nul != std::string::npos) t.resize(nul);
    if (!t.empty()) return t;
    auto r = TakeReply(
        xcb_get_property_reply, c,
        xcb_get_property(c, 0, win, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096));
    if (!r || r->format != 8 || r->type == XCB_ATOM_NONE) return std::string();
    const char* v = static_cast<const char*>(xcb_get_property_value(r.get()));
    return captionText(
        r->type, std::string(v, static_cast<std::size_t>(xcb_get_property_value_length(r.get()))));
}

std::string X11WindowSystem::GetClassName(WinId w) {
    const std::string v =
        propertyBytes(static_cast<xcb_window_t>(w), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    // WM_CLASS holds instance NUL class NUL.
    const std::size_t nul = v.find('\0');
    if (nul == std::string::npos) return std::string();
    std::string cls = v.substr(nul + 1);
    const std::size_t end = cls.find('\0');
    if (end != std::string::npos) cls.resize(end);
    return cls;
}

int32_t X11WindowSystem::GetSystemMetrics(int index) {
    QStyle* style = QApplication::style();
    switch (index) {
        case SM_CYCAPTION:
            return kClassicCaptionHeight;
        case SM_CXFRAME:
            return kClassicFrameWidth;
        case SM_CYMENU:
            return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 20;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
        default: {
            QScreen* scr = QGuiApplication::primaryScreen();
            return scr ? scr->geometry().width() : 0;
        }
    }
}

POINT X11WindowSystem::GetCursorPos() {
    const QPoint p = QCursor::pos();
    return POINT{p.x(), p.y()};
}

ScreenInfo X11WindowSystem::screen() {
    ScreenInfo info;
    QScreen* scr = QGuiApplication::primaryScreen();
    if (!scr) return info;
    info.TPPX = TwipsPerPixel(scr->logicalDotsPerInchX());
    info.TPPY = TwipsPerPixel(scr->logicalDotsPerInchY());
    info.widthTwips = static_cast<float>(scr->geometry().width() * info.TPPX);
    info.heightTwips = static_cast<float>(scr->geometry().height() * info.TPPY);
    // Every monitor in device-independent pixels, as the windows are placed; the primary first.
    const auto add = [&info](const QRect& g) {
        if (info.monitorCount >= ScreenInfo::kMaxMonitors || g.isEmpty()) return;
        info.monitors[static_cast<std::size_t>(info.monitorCount++)] = MonitorRect{
            static_cast<float>(g.x() * info.TPPX), static_cast<float>(g.y() * info.TPPY),
            static_cast<float>(g.width() * info.TPPX), static_cast<float>(g.height() * info.TPPY)};
    };
    add(scr->geometry());
    for (QScreen* other : QGuiApplication::screens())
        if (other != scr) add(other->geometry());
    return info;
}

void X11WindowSystem::lockInstances() {
    // The lock orders the mascots among themselves, for a bounded time only: a lock someone
    // holds for ever must not keep every mascot from starting. The grab orders them against
    // everyone else, the window manager included: while a mascot hides or shows, its window
    // moves between its frame and the root, and a walk of the tree in several requests could
    // miss it. Held for the few milliseconds of the walk and the caption change; nothing in
    // between waits on another client, which could not answer while the server is held.
    startupStep("system metrics");
    if (!lockPath_.empty()) lock_.emplace(lockPath_, kInstanceLockPatienceMs, std::string(), 0600);
    if (xcb_connection_t* c = xConnection()) {
        // Atoms the walk needs, asked before the hold: the first start of a session creates them.
        prefetchAtoms(kWalkAtoms);
        // A Ctrl-Z meanwhile would freeze every other program's display until the mascot is
        // continued; it stops the mascot once the server is free again.
        stopDeferral_.emplace();
        grabSequence_ = xcb_grab_server(c).sequence;
        grabbed_ = true;
        startupStep("server grabbed");
    }
    qCDebug(lcX11, "instance lock %s %s, server %s", lockPath_.c_str(),
            lock_ && lock_->held() ? "held" : "not available",
            grabbed_ ? "grabbed" : "not grabbed");
}

void X11WindowSystem::unlockInstances() {
    if (grabbed_) {
        if (xcb_connection_t* c = xConnection()) {
            const unsigned int ungrab = xcb_ungrab_server(c).sequence;
            xcb_flush(c);
            // The requests the server handled for this client alone while it held it.
            startupFigure("requests while grabbed",
                          static_cast<double>(ungrab - grabSequence_ - 1));
        }
        grabbed_ = false;
        stopDeferral_.reset();
    }
    lock_.reset();
    startupStep("window search");
}

}  // namespace zuna::qt

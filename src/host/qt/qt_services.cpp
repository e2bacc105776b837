#include "host/qt/qt_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "host/os/process.h"
#include "host/qt/startup_steps.h"
#include "host/qt/window_walk.h"
#include "host/x11/x11.h"
#include "settings_place/settings_place.h"

namespace zuna::qt {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// How soon after it opened a menu closed by the program's deactivation counts as never seen.
constexpr qint64 kDeactivationMomentMs = 300;

// Notes whether the program became inactive while it watches (which closes every popup).
class DeactivationWatch final : public QObject {
public:
    DeactivationWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeactivationWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    DeactivationWatch(const DeactivationWatch&) = delete;
    DeactivationWatch& operator=(const DeactivationWatch&) = delete;

    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == QCoreApplication::instance() && e->type() == QEvent::ApplicationDeactivate)
            seen = true;
        return false;
    }
};

// How long a start waits for the numbering lock before it goes on under the grab alone.
constexpr int kInstanceLockPatienceMs = 2000;

// The emulated window frame of the classic Windows look, the same on every machine.
constexpr int kCaptionHeight = 18;
constexpr int kFrameWidth = 4;

}  // namespace

QtTimer::QtTimer(bool enabled, int ms, std::function<void()> tick) : enabled_(enabled), ms_(ms) {
    timer_.setTimerType(Qt::PreciseTimer);
    // A tick that shows a message box runs a nested event loop; the timer's next ticks wait
    // until it has returned instead of running inside it.
    QObject::connect(&timer_, &QTimer::timeout, [this, tick = std::move(tick)] {
        if (inTick_) return;
        inTick_ = true;
        tick();
        inTick_ = false;
    });
}

void QtTimer::setEnabled(bool on) {
    enabled_ = on;
    apply();
}

void QtTimer::setInterval(int ms) {
    if (ms == ms_) return;
    ms_ = ms;
    apply();
}

void QtTimer::arm() {
    armed_ = true;
    apply();
}

void QtTimer::apply() {
    if (armed_ && enabled_) {
        if (!timer_.isActive() || timer_.interval() != ms_) timer_.start(ms_);
    } else {
        timer_.stop();
    }
}

int QtPopupMenu::popup(const std::vector<MenuItem>& items) {
    QMenu menu(owner_);
    menu.setTitle(QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ用"));
    std::vector<QAction*> actions;
    for (const MenuItem& item : items) {
        if (item.caption == "-") {
            actions.push_back(menu.addSeparator());
            continue;
        }
        QAction* a = menu.addAction(q(item.caption));
        a->setCheckable(item.checked);
        a->setChecked(item.checked);
        a->setEnabled(item.enabled);
        actions.push_back(a);
    }
    // Qt closes every popup when the program counts itself inactive, which it does a moment
    // after the focus has left it (the settings dialog minimised, a message closed). A menu
    // opened in that moment would vanish at once, before the user could see it: it opens again,
    // once. A menu the user leaves open and then goes to another program still closes.
    const QPoint at = QCursor::pos();
    QAction* chosen = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        DeactivationWatch watch;
        QElapsedTimer open;
        open.start();
        chosen = menu.exec(at);
        if (chosen || !watch.seen || open.elapsed() > kDeactivationMomentMs) break;
        qCDebug(lcX11, "menu closed by the program's deactivation as it opened: again");
    }
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i] == chosen) return static_cast<int>(i);
    return -1;
}

void QtDialogs::MsgBox(const std::string& text, const std::string& title) {
    // End-to-end tests cannot read a message box's text from the X server; they ask for a copy.
    static const bool echo = qEnvironmentVariableIntValue("ZUNA_ECHO_MESSAGES") == 1;
    if (echo) std::fprintf(stderr, "zuna message [%s] %s\n", title.c_str(), text.c_str());
    QMessageBox box(QMessageBox::NoIcon, q(title), q(text), QMessageBox::Ok, owner_);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

QIcon ProgramIcon(const std::string& exeFolder) {
    QIcon icon;
    for (const char* size : {"16", "32", "48", "64"}) {
        const QString file = QString::fromStdString(exeFolder + "icons/zuna-" + size + ".png");
        if (QFile::exists(file)) icon.addFile(file);
    }
    return icon;
}

std::string QtDialogs::getOpenFileName(OpenFileRequest& r) {
    QStringList filters;
    for (const auto& [description, patterns] : r.filters)
        filters << q(description) + QStringLiteral(" (") + q(patterns) + QStringLiteral(")");
    const int index = std::max(1, std::min(r.filterIndex, static_cast<int>(filters.size()))) - 1;
    QString selected = filters.value(index);
    const QString path = QFileDialog::getOpenFileName(
        owner_, q(r.title), q(r.folder), filters.join(QStringLiteral(";;")), &selected);
    const int chosen = static_cast<int>(filters.indexOf(selected));
    if (chosen >= 0) r.filterIndex = chosen + 1;
    return path.isEmpty() ? std::string() : std::string(QFile::encodeName(path).constData());
}

std::string QtDialogs::getExistingDirectory(WinId owner, const std::string& title,
                                            const std::string& folder) {
    // The owner is the window that asked (the settings dialog, which stays on top), so the
    // chooser opens above it.
    QWidget* parent = owner ? QWidget::find(static_cast<WId>(owner)) : nullptr;
    const QString dir = QFileDialog::getExistingDirectory(parent ? parent : owner_, q(title),
                                                          q(folder), QFileDialog::ShowDirsOnly);
    return dir.isEmpty() ? std::string() : std::string(QFile::encodeName(dir).constData());
}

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
            return kCaptionHeight;
        case SM_CXFRAME:
            return kFrameWidth;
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
    info.TPPX = std::max(1, static_cast<int>(std::lround(1440.0 / scr->logicalDotsPerInchX())));
    info.TPPY = std::max(1, static_cast<int>(std::lround(1440.0 / scr->logicalDotsPerInchY())));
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

QtSystem::QtSystem(std::string argumentText, bool hasArguments, std::string exePath)
    : args_(std::move(argumentText)), hasArgs_(hasArguments), exe_(std::move(exePath)) {}

std::string QtSystem::settingsFolder() {
    // An installed, read-only program keeps the settings in the user's configuration folder;
    // writing beside it would silently lose every setting.
    return ChooseSettingsFolder(
        exe_, UserConfigBase(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
}

uint32_t QtSystem::GetTickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

void QtSystem::Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DateTime QtSystem::now() {
    const QDateTime t = QDateTime::currentDateTime();
    return DateTime::make(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                          t.time().minute(), t.time().second());
}

std::string QtSystem::currentDir() {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

void QtSystem::setCurrentDir(const std::string& dir) {
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) return;
}

bool QtSystem::startDetached(const std::string& program, const std::vector<std::string>& args) {
    int64_t pid = 0;
    return startDetached(program, args, pid);
}

bool QtSystem::startDetached(const std::string& program, const std::vector<std::string>& args,
                             int64_t& pid) {
    // Not QProcess: its program and arguments are texts, and a name that is not UTF-8 would
    // reach the new process with its odd bytes replaced.
    return os::StartDetached(program, args, pid);
}

bool QtSystem::shellOpen(const std::string& fileOrUrl) {
    if (fileOrUrl.empty()) return false;
    QUrl url;
    if (fileOrUrl.front() == '/') {
        // The address is made from the path's bytes, each one percent-encoded that is not a
        // plain character of an address, so that a name that is not UTF-8 is opened as it is.
        const QByteArray path = QByteArray::fromStdString(fileOrUrl).toPercentEncoding("/");
        url = QUrl::fromEncoded("file://" + path, QUrl::StrictMode);
    } else {
        url = QUrl(QString::fromStdString(fileOrUrl), QUrl::StrictMode);
    }
    if (!url.isValid()) return false;
    return QDesktopServices::openUrl(url);
}

void QtSystem::endNow() {
    std::fflush(nullptr);
    ::_exit(1);
}

std::string RunningExecutable() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return std::string(buf, static_cast<std::size_t>(n));
}

}  // namespace zuna::qt

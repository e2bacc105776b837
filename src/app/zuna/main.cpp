// zuna: a desktop mascot. One process is one mascot.

#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog/widgets/form2_examples_widget.h"
#include "dialog/widgets/form2_host.h"
#include "host/qt/editor/editor_windows_x11.h"
#include "host/qt/mascot_widget.h"
#include "host/qt/qt_services.h"
#include "host/qt/startup_steps.h"
#include "host/translations/translations.h"
#include "ini/file_lock.h"
#include "mascot/behaviour/appearance.h"
#include "mascot/behaviour/motion.h"
#include "mascot/behaviour/mouse.h"
#include "mascot/core/settings.h"
#include "mascot/core/startup.h"
#include "state/form1.h"
#include "state/random.h"

namespace {

int signalPipe[2] = {-1, -1};
// Set once Form_Load has returned. A terminate request heard while start-up waits on the user
// (the picture dialog and a message box run event loops of their own) or loads a picture ends
// the process without the closing procedure: start-up never finished, so there is nothing to
// save. One that comes while start-up does anything else (a settings write) is heard once
// start-up has finished, and closes the mascot as any later one does.
volatile std::sig_atomic_t startupDone = 0;
volatile std::sig_atomic_t earlyTerminate = 0;
// The mascot, for the handler: while start-up loads a picture (nothing has been written, and
// a picture may take a while), a terminate request ends the process at once, from the handler.
zuna::Form1* volatile startingForm = nullptr;
// The mascot once start-up has finished and until its closing runs.
zuna::Form1* runningForm = nullptr;

// Ends the process from a signal handler as the request's own default action would.
void endInHandler(int signo) {
    std::signal(signo, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signo);
    ::_exit(128 + signo);
}

void onTerminate(int signo) {
    zuna::Form1* starting = startingForm;
    if (!startupDone && starting && starting->loadingPicture) endInHandler(signo);
    if (!startupDone) earlyTerminate = signo;
    // A settings write waiting for a lock gives up, so that the close below can run.
    zuna::NoteTerminateRequest();
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

// Ends the process as the request's own default action would, writing nothing.
[[noreturn]] void endForTerminate(int signo) {
    std::fflush(nullptr);
    std::signal(signo, SIG_DFL);
    std::raise(signo);
    ::_exit(128 + signo);
}

// The X server went away (the session ended without a terminate request, or the server died):
// the toolkit reports it and calls exit(). The closing procedure's writes run from the
// mascot's own record of its place; nothing asks the X server.
void saveHomeAtExit() {
    zuna::Form1* f = runningForm;
    runningForm = nullptr;
    if (f) zuna::SaveHome(*f);
}

const char kNoDisplay[] =
    "zuna: no X display to show the mascot on (DISPLAY is unset or cannot be opened)\n";

// While Qt opens its connection: a display that cannot be opened ends the process with our
// one line and status 1, not Qt's lines and an abort. Only Qt's own connection is opened, so
// start-up does not connect to the X server twice. What Qt says meanwhile is held back and
// said once the connection stands.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage>* heldMessages = nullptr;
void openingDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        std::_Exit(1);
    }
    if (heldMessages) heldMessages->push_back({type, qFormatLogMessage(type, context, message)});
}

// One numbering lock per X server, however DISPLAY spells it (":65", ":65.0", "unix:65"),
// in a folder of the user's own. "" when there is no such folder: the numbering then holds
// the X server alone.
std::string instanceLockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = zuna::PrivateLockFolder(runtime ? runtime : "", tmp ? tmp : "");
    if (dir.empty()) return std::string();
    char* host = nullptr;
    int number = 0;
    int screen = 0;
    std::string server;
    if (xcb_parse_display(nullptr, &host, &number, &screen)) {
        const std::string h = host ? host : "";
        // The local socket, whether named or not; the screen does not change the server.
        server = (h == "unix" ? std::string() : h) + ":" + std::to_string(number);
    } else {
        server = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    }
    std::free(host);
    for (char& ch : server)
        if (ch == '/' || ch == ':') ch = '_';
    return dir + "/zuna-instances-" + std::to_string(::geteuid()) + "-" + server + ".lock";
}

const char kUsage[] =
    "Usage: zuna [PicFileName /M=mode/X=left/Y=top/P1=p1/P2=p2/P3=p3]\n"
    "       zuna PicFileName /M=2/X=400/Y=200/P1=30/P2=0\n"
    "\n"
    "Without arguments zuna starts the next numbered mascot (ズナ1 to ズナ20) with the settings\n"
    "of its section in zuna.ini. With a picture and switches it starts a scripted mascot:\n"
    "  /M=  motion: 0 still, 1 こそこそ, 2 これこれ, 3 ぶるぶる, 4 くるくる, 5 てんめつ\n"
    "  /X=  left of the window in screen pixels\n"
    "  /Y=  top of the picture in screen pixels\n"
    "  /P1= /P2= /P3=  motion parameters:\n"
    "       mode 2: width, height and step of the rectangle path (pixels)\n"
    "       mode 3: shake amplitude (pixels)\n"
    "       mode 4: circle radius (pixels)\n"
    "       mode 5: seconds between showing and hiding\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
    zuna::qt::startupStep("main");
    // The argument text: the process's arguments joined by one blank, taken before Qt can
    // claim any of them as its own options.
    std::string args;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) args += ' ';
        args += argv[i];
    }
    if (args == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args == "--version") {
        std::printf("zuna %s\n", ZUNA_VERSION);
        return 0;
    }
    // Under Wayland Qt could neither move windows, read the cursor nor list other windows.
    qputenv("QT_QPA_PLATFORM", "xcb");
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    int qargc = 1;
    char* qargv[] = {argv[0], nullptr};
    std::vector<HeldMessage> held;
    heldMessages = &held;
    const QtMessageHandler previousHandler = qInstallMessageHandler(openingDisplay);
    QApplication app(qargc, qargv);
    qInstallMessageHandler(previousHandler);
    heldMessages = nullptr;
    for (const HeldMessage& m : held) std::fprintf(stderr, "%s\n", qPrintable(m.text));
    QApplication::setApplicationName(QStringLiteral("zuna"));
    zuna::qt::installToolkitTranslations(app);
    QApplication::setQuitOnLastWindowClosed(false);
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    zuna::qt::startupStep("QApplication");

    zuna::qt::MascotWidget window;
    zuna::qt::X11WindowSystem windows(instanceLockPath());
    zuna::qt::QtSystem sys(args, argc > 1, zuna::qt::RunningExecutable());
    zuna::qt::QtPopupMenu menu(&window);
    zuna::qt::QtDialogs dialogs(&window);
    zuna::StdRandom random;
    zuna::EditorWindowsX11 editor;

    zuna::Form1* form = nullptr;
    zuna::qt::QtTimer timer1(true, 100, [&] { zuna::Timer1_Timer(*form); });
    zuna::qt::QtTimer timer2(false, 5000, [&] { zuna::Timer2_Timer(*form); });

    zuna::Platform platform;
    platform.window = &window;
    platform.timer1 = &timer1;
    platform.timer2 = &timer2;
    platform.menu = &menu;
    platform.dialogs = &dialogs;
    platform.windows = &windows;
    platform.sys = &sys;
    platform.random = &random;
    platform.editor = &editor;
    zuna::Form1 f(platform);
    form = &f;
    zuna::Form2Host settingsDialog(f);
    f.P.settingsDialog = &settingsDialog;
    // The usage examples, the link and the version picture of each new dialog.
    settingsDialog.onCreate = [&f](zuna::Form2& d) { zuna::InstallExamples(f, d); };
    window.setShownHook([&] { settingsDialog.mascotShown(window.handle()); });

    zuna::qt::startupStep("objects");
    const std::string folder = zuna::ExeFolderSlash(f);
    QIcon icon;
    for (const char* size : {"16", "32", "48", "64"})
        icon.addFile(QString::fromStdString(folder + "icons/zuna-" + size + ".png"));
    window.setWindowIcon(icon);
    zuna::qt::startupStep("icons");
    window.setPictureOffset(
        windows.GetSystemMetrics(zuna::SM_CXFRAME),
        windows.GetSystemMetrics(zuna::SM_CXFRAME) + windows.GetSystemMetrics(zuna::SM_CYCAPTION));

    bool closed = false;
    zuna::qt::PicEvents events;
    events.down = [&](int16_t b, int16_t s, float x, float y) {
        zuna::Pic_MouseDown(f, b, s, x, y);
    };
    events.move = [&](int16_t b, int16_t s, float x, float y) {
        zuna::Pic_MouseMove(f, b, s, x, y);
    };
    events.up = [&](int16_t b, int16_t s, float x, float y) { zuna::Pic_MouseUp(f, b, s, x, y); };
    events.dblClick = [&] { zuna::Pic_DblClick(f); };
    events.closing = [&] {
        if (closed) return;
        closed = true;
        runningForm = nullptr;
        zuna::Form_QueryUnload(f);
        QApplication::quit();
    };
    window.setEvents(events);

    // A session that ends, or a kill, closes the mascot like its own close command.
    if (::pipe(signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, [&] {
            if (earlyTerminate) endForTerminate(earlyTerminate);
            window.close();
        });
        std::signal(SIGTERM, onTerminate);
        std::signal(SIGHUP, onTerminate);
        std::signal(SIGINT, onTerminate);
    }
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [&] {
        if (!startupDone) sys.endNow();
        window.close();
    });

    startingForm = &f;
    zuna::Form_Load(f);
    startupDone = 1;
    startingForm = nullptr;
    if (earlyTerminate && !closed) window.close();
    zuna::qt::startupStep("Form_Load");
    zuna::qt::endStartupSteps();
    // A mascot closed while start-up waited on the user (a message box) has run its closing
    // already; QApplication::quit() did nothing then, as no event loop of the application ran
    // yet.
    if (closed) return 0;
    runningForm = &f;
    std::atexit(saveHomeAtExit);
    timer1.arm();
    timer2.arm();
    return app.exec();
}

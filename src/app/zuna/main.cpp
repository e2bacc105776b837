// zuna: a desktop mascot. One process is one mascot.

#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog/widgets/form2_examples_widget.h"
#include "dialog/widgets/form2_host.h"
#include "host/qt/qt_world.h"
#include "host/qt/startup_steps.h"
#include "host/translations/translations.h"
#include "host/x11/program_icon.h"
#include "ini/file_lock.h"
#include "mascot/behaviour/appearance.h"
#include "mascot/behaviour/motion.h"
#include "mascot/behaviour/mouse.h"
#include "mascot/core/settings.h"
#include "mascot/core/startup.h"
#include "state/form1.h"
#include "terminate.h"
#include "text/path_text.h"

namespace {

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
std::string InstanceLockPath() {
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
    return zuna::JoinPath(dir,
                          "zuna-instances-" + std::to_string(::geteuid()) + "-" + server + ".lock");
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

// The argument text: the process's arguments joined by one blank, taken before Qt can claim
// any of them as its own options.
std::string ArgumentText(int argc, char** argv) {
    std::string args;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) args += ' ';
        args += argv[i];
    }
    return args;
}

// The exit status when the arguments ask for the usage or the version, which are printed.
std::optional<int> AnswerInformationRequest(const std::string& args) {
    if (args == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args == "--version") {
        std::printf("zuna %s\n", ZUNA_VERSION);
        return 0;
    }
    return std::nullopt;
}

// The application on Qt's connection to the X display (under Wayland Qt could neither move
// windows, read the cursor nor list other windows); null, with our one line said, when there
// is no display. Only the program's name reaches Qt, so that no argument is taken for one of
// its options.
std::unique_ptr<QApplication> OpenDisplay(char* program) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fputs(kNoDisplay, stderr);
        return nullptr;
    }
    // The application keeps these for its lifetime.
    static int qargc = 1;
    static char* qargv[] = {program, nullptr};
    std::vector<HeldMessage> held;
    heldMessages = &held;
    const QtMessageHandler previousHandler = qInstallMessageHandler(openingDisplay);
    auto app = std::make_unique<QApplication>(qargc, qargv);
    qInstallMessageHandler(previousHandler);
    heldMessages = nullptr;
    for (const HeldMessage& m : held) std::fprintf(stderr, "%s\n", qPrintable(m.text));
    return app;
}

// The toolkit's name for the program, its texts in Japanese, and the dialog's font.
void SetUpToolkit(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("zuna"));
    zuna::qt::installToolkitTranslations(app);
    QApplication::setQuitOnLastWindowClosed(false);
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
}

// The timers' ticks, and the settings dialog: its usage examples, link and version picture,
// and its place over the mascot each time the mascot shows.
void WireLogic(zuna::qt::QtWorld& world, zuna::Form1& f, zuna::Form2Host& settingsDialog) {
    world.timer1.setTick([&f] { zuna::Timer1_Timer(f); });
    world.timer2.setTick([&f] { zuna::Timer2_Timer(f); });
    f.P.settingsDialog = &settingsDialog;
    settingsDialog.onCreate = [&f](zuna::Form2& d) { zuna::InstallExamples(f, d); };
    world.window.setShownHook(
        [&settingsDialog, &window = world.window] { settingsDialog.mascotShown(window.handle()); });
}

// The picture's mouse events, and the closing procedure once when the window closes (closed
// tells that it ran).
void WireWindowEvents(zuna::qt::MascotWidget& window, zuna::Form1& f, bool& closed) {
    zuna::qt::PicEvents events;
    events.down = [&f](int16_t b, int16_t s, float x, float y) {
        zuna::Pic_MouseDown(f, b, s, x, y);
    };
    events.move = [&f](int16_t b, int16_t s, float x, float y) {
        zuna::Pic_MouseMove(f, b, s, x, y);
    };
    events.up = [&f](int16_t b, int16_t s, float x, float y) { zuna::Pic_MouseUp(f, b, s, x, y); };
    events.dblClick = [&f] { zuna::Pic_DblClick(f); };
    events.closing = [&f, &closed] {
        if (closed) return;
        closed = true;
        zuna::app::MascotClosing();
        zuna::Form_QueryUnload(f);
        QApplication::quit();
    };
    window.setEvents(events);
}

// Form_Load, with a terminate request heard meanwhile carried out once it returns.
void StartMascot(zuna::Form1& f, zuna::qt::MascotWidget& window, const bool& closed) {
    zuna::app::StartupBegins(f);
    zuna::Form_Load(f);
    zuna::app::StartupEnds();
    if (zuna::app::TerminateRequestedDuringStartup() && !closed) window.close();
    zuna::qt::startupStep("Form_Load");
    zuna::qt::endStartupSteps();
}

}  // namespace

int main(int argc, char** argv) {
    zuna::qt::startupStep("main");
    const std::string args = ArgumentText(argc, argv);
    if (const std::optional<int> status = AnswerInformationRequest(args)) return *status;
    const std::unique_ptr<QApplication> app = OpenDisplay(argv[0]);
    if (!app) return 1;
    SetUpToolkit(*app);
    zuna::qt::startupStep("QApplication");

    zuna::qt::QtWorld world(args, argc > 1, InstanceLockPath());
    zuna::Form1 f(world.platform());
    zuna::Form2Host settingsDialog(f);
    WireLogic(world, f, settingsDialog);
    zuna::qt::startupStep("objects");
    world.window.setWindowIcon(zuna::qt::ProgramIcon(zuna::ExeFolderSlash(f)));
    zuna::qt::startupStep("icons");

    bool closed = false;
    WireWindowEvents(world.window, f, closed);
    zuna::app::HandleTerminateRequests(*app, world.window, world.sys);
    StartMascot(f, world.window, closed);
    // A mascot closed while start-up waited on the user (a message box) has run its closing
    // already; QApplication::quit() did nothing then, as no event loop of the application ran
    // yet.
    if (closed) return 0;
    zuna::app::MascotRunning(f);
    world.timer1.arm();
    world.timer2.arm();
    return app->exec();
}

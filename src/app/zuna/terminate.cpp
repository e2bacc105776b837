#include "terminate.h"

#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "ini/file_lock.h"
#include "mascot/core/startup.h"
#include "state/form1.h"

namespace zuna::app {

namespace {

int signalPipe[2] = {-1, -1};
// Set once Form_Load has returned.
volatile std::sig_atomic_t startupDone = 0;
volatile std::sig_atomic_t earlyTerminate = 0;
// The mascot, for the handler: while start-up loads a picture (nothing has been written, and
// a picture may take a while), a terminate request ends the process at once, from the handler.
Form1* volatile startingForm = nullptr;
// The mascot once start-up has finished and until its closing runs.
Form1* runningForm = nullptr;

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
    Form1* starting = startingForm;
    if (!startupDone && starting && starting->loadingPicture) endInHandler(signo);
    if (!startupDone) earlyTerminate = signo;
    // A settings write waiting for a lock gives up, so that the close below can run.
    NoteTerminateRequest();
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
    Form1* f = runningForm;
    runningForm = nullptr;
    if (f) SaveHome(*f);
}

}  // namespace

void HandleTerminateRequests(QApplication& app, QWidget& window, System& sys) {
    if (::pipe(signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, [&window] {
            if (earlyTerminate) endForTerminate(earlyTerminate);
            window.close();
        });
        std::signal(SIGTERM, onTerminate);
        std::signal(SIGHUP, onTerminate);
        std::signal(SIGINT, onTerminate);
    }
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [&window, &sys] {
        if (!startupDone) sys.endNow();
        window.close();
    });
}

void StartupBegins(Form1& f) {
    startingForm = &f;
}

void StartupEnds() {
    startupDone = 1;
    startingForm = nullptr;
}

bool TerminateRequestedDuringStartup() {
    return earlyTerminate != 0;
}

void MascotRunning(Form1& f) {
    runningForm = &f;
    std::atexit(saveHomeAtExit);
}

void MascotClosing() {
    runningForm = nullptr;
}

}  // namespace zuna::app

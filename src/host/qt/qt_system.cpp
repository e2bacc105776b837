#include "host/qt/qt_system.h"

#include <time.h>
#include <unistd.h>

#include <QDateTime>
#include <QDesktopServices>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/os/process.h"
#include "settings_place/settings_place.h"

Q_LOGGING_CATEGORY(lcProcess, "zuna.process", QtWarningMsg)

namespace zuna::qt {

namespace {

enum class Failure { Start, Open, Folder, Count };

// True the first time a kind of failure happens in this process.
bool FirstOf(Failure kind) {
    static bool told[static_cast<int>(Failure::Count)] = {};
    bool& t = told[static_cast<int>(kind)];
    const bool first = !t;
    t = true;
    return first;
}

}  // namespace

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
    if (dir.empty() || ::chdir(dir.c_str()) == 0) return;
    const int error = errno;
    if (FirstOf(Failure::Folder))
        qCWarning(lcProcess, "could not change to the folder %s: %s", dir.c_str(),
                  std::strerror(error));
}

bool QtSystem::startDetached(const std::string& program, const std::vector<std::string>& args) {
    int64_t pid = 0;
    return startDetached(program, args, pid);
}

bool QtSystem::startDetached(const std::string& program, const std::vector<std::string>& args,
                             int64_t& pid) {
    // Not QProcess: its program and arguments are texts, and a name that is not UTF-8 would
    // reach the new process with its odd bytes replaced.
    if (os::StartDetached(program, args, pid)) return true;
    const int error = errno;
    if (FirstOf(Failure::Start))
        qCWarning(lcProcess, "could not start %s: %s", program.c_str(), std::strerror(error));
    return false;
}

bool QtSystem::shellOpen(const std::string& fileOrUrl) {
    if (fileOrUrl.empty()) return false;
    const bool file = fileOrUrl.front() == '/';
    QUrl url;
    if (file) {
        // The address is made from the path's bytes, each one percent-encoded that is not a
        // plain character of an address, so that a name that is not UTF-8 is opened as it is.
        const QByteArray path = QByteArray::fromStdString(fileOrUrl).toPercentEncoding("/");
        url = QUrl::fromEncoded("file://" + path, QUrl::StrictMode);
    } else {
        url = QUrl(QString::fromStdString(fileOrUrl), QUrl::StrictMode);
    }
    if (url.isValid() && QDesktopServices::openUrl(url)) return true;
    // A web address can carry what is not to be told (a name, a key): only a file is named.
    if (FirstOf(Failure::Open)) {
        if (file)
            qCWarning(lcProcess, "the desktop could not open %s", fileOrUrl.c_str());
        else
            qCWarning(lcProcess, "the desktop could not open a web address");
    }
    return false;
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

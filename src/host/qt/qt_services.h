#pragma once
// Timers, the popup menu, dialogs, other windows and the process, on Qt and X11.

#include <QIcon>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/os/stop_deferral.h"
#include "host/os/system_calls.h"
#include "ini/file_lock.h"
#include "state/platform.h"

class QWidget;

namespace zuna::qt {

// A periodic timer whose ticks start only once start-up has finished (arm()), so that
// message boxes during start-up do not run ticks.
class QtTimer final : public Timer {
public:
    QtTimer(bool enabled, int ms, std::function<void()> tick);
    void setEnabled(bool on) override;
    bool enabled() const override { return enabled_; }
    void setInterval(int ms) override;
    int interval() const override { return ms_; }
    void arm();

private:
    void apply();
    QTimer timer_;
    bool enabled_;
    int ms_;
    bool armed_ = false;
    bool inTick_ = false;
};

class QtPopupMenu final : public PopupMenu {
public:
    explicit QtPopupMenu(QWidget* owner) : owner_(owner) {}
    int popup(const std::vector<MenuItem>& items) override;

private:
    QWidget* owner_;
};

// The program's icon from the pictures shipped in "icons/" of the executable's folder (given
// with its trailing "/"); empty when they are missing.
QIcon ProgramIcon(const std::string& exeFolder);

class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner) : owner_(owner) {}
    void MsgBox(const std::string& text, const std::string& title) override;
    std::string getOpenFileName(OpenFileRequest& request) override;
    std::string getExistingDirectory(WinId owner, const std::string& title,
                                     const std::string& folder) override;

private:
    QWidget* owner_;
};

class X11WindowSystem final : public WindowSystem {
public:
    // lockPath: the file whose advisory lock serialises the instance numbering ("" for none;
    // the numbering then holds the X server alone).
    explicit X11WindowSystem(std::string lockPath) : lockPath_(std::move(lockPath)) {}
    ~X11WindowSystem() override;
    std::vector<WinId> EnumWindows() override;
    std::vector<TopLevelWindow> listWindows() override;
    std::string GetWindowText(WinId w) override;
    std::string GetClassName(WinId w) override;
    int32_t GetSystemMetrics(int index) override;
    POINT GetCursorPos() override;
    ScreenInfo screen() override;
    void lockInstances() override;
    void unlockInstances() override;

private:
    std::string lockPath_;
    std::optional<FileLock> lock_;
    bool grabbed_ = false;
    unsigned int grabSequence_ = 0;
    std::optional<os::TerminalStopDeferral> stopDeferral_;
};

class QtSystem final : public System {
public:
    QtSystem(std::string argumentText, bool hasArguments, std::string exePath);
    std::string argumentText() override { return args_; }
    bool hasArguments() override { return hasArgs_; }
    std::string exePath() override { return exe_; }
    std::string settingsFolder() override;
    uint32_t GetTickCount() override;
    void Sleep(int ms) override;
    DateTime now() override;
    std::string currentDir() override;
    void setCurrentDir(const std::string& dir) override;
    bool startDetached(const std::string& program, const std::vector<std::string>& args) override;
    bool startDetached(const std::string& program, const std::vector<std::string>& args,
                       int64_t& pid) override;
    bool shellOpen(const std::string& fileOrUrl) override;
    bool fileExists(const std::string& path) override { return os::FileExists(path); }
    bool isFolder(const std::string& path) override { return os::IsFolder(path); }
    std::vector<std::string> listFiles(const std::string& folder) override {
        return os::ListFiles(folder);
    }
    std::string kernelName() override { return os::KernelName(); }
    [[noreturn]] void endNow() override;

private:
    std::string args_;
    bool hasArgs_;
    std::string exe_;
};

// The real path of the running executable.
std::string RunningExecutable();

}  // namespace zuna::qt

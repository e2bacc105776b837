#pragma once
// The process and the operating system, for the mascot on Qt.

#include <QLoggingCategory>
#include <string>
#include <vector>

#include "host/os/system_calls.h"
#include "state/platform.h"

// What the mascot could not do with other programs and folders: a program that did not start,
// a file or address the desktop could not open, a folder it could not change to. Each kind is
// told once a process, as a warning, so that it shows without a logging rule; arguments and
// web addresses are never told.
Q_DECLARE_LOGGING_CATEGORY(lcProcess)

namespace zuna::qt {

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

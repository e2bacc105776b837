#pragma once
// Other windows of the display, the cursor, the screen and the system metrics, on Qt and X11.

#include <optional>
#include <string>
#include <vector>

#include "host/os/stop_deferral.h"
#include "ini/file_lock.h"
#include "state/platform.h"

namespace zuna::qt {

class X11WindowSystem final : public WindowSystem {
public:
    // lockPath: the file whose advisory lock serialises the instance numbering ("" for none;
    // the numbering then holds the X server alone).
    explicit X11WindowSystem(std::string lockPath) : lockPath_(std::move(lockPath)) {}
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;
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

}  // namespace zuna::qt

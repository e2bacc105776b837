#pragma once
// The mascot's timers on Qt.

#include <QTimer>
#include <functional>

#include "state/platform.h"

namespace zuna::qt {

// A periodic timer whose ticks start only once start-up has finished (arm()), so that
// message boxes during start-up do not run ticks.
class QtTimer final : public Timer {
public:
    QtTimer(bool enabled, int ms, std::function<void()> tick = {});
    void setEnabled(bool on) override;
    bool enabled() const override { return enabled_; }
    void setInterval(int ms) override;
    int interval() const override { return ms_; }
    // What a tick runs; nothing until it is set.
    void setTick(std::function<void()> tick) { tick_ = std::move(tick); }
    void arm();

private:
    void apply();
    QTimer timer_;
    std::function<void()> tick_;
    bool enabled_;
    int ms_;
    bool armed_ = false;
    bool inTick_ = false;
};

}  // namespace zuna::qt

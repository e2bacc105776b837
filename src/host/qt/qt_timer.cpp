#include "host/qt/qt_timer.h"

namespace zuna::qt {

QtTimer::QtTimer(bool enabled, int ms, std::function<void()> tick)
    : tick_(std::move(tick)), enabled_(enabled), ms_(ms) {
    timer_.setTimerType(Qt::PreciseTimer);
    // A tick that shows a message box runs a nested event loop; the timer's next ticks wait
    // until it has returned instead of running inside it.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (inTick_ || !tick_) return;
        inTick_ = true;
        tick_();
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

}  // namespace zuna::qt

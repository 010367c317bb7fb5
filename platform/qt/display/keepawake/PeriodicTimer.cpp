/*
 * Runs a stored function each time a QTimer fires, so ticks come only while the event loop of the
 * timer's thread runs.
 */
#include "platform/qt/display/keepawake/PeriodicTimer.h"

#include <QObject>
#include <QTimer>

namespace ripple::qt {

namespace {

class QtPeriodicTimer final : public PeriodicTimer {
public:
    QtPeriodicTimer() {
        // Connected once here, so a second start replaces tick_ without adding a connection that
        // would run it twice per period.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (tick_) tick_();
        });
    }

    void start(std::chrono::milliseconds period, std::function<void()> tick) override {
        tick_ = std::move(tick);
        timer_.start(period);
    }
    void stop() override { timer_.stop(); }
    bool active() const override { return timer_.isActive(); }

private:
    std::function<void()> tick_;
    QTimer timer_;
};

} // namespace

std::unique_ptr<PeriodicTimer> makeQtPeriodicTimer() { return std::make_unique<QtPeriodicTimer>(); }

} // namespace ripple::qt

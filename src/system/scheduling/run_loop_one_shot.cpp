#include "system/scheduling/run_loop_one_shot.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <cassert>
#include <climits>
#include <cmath>
#include <utility>

namespace orvanta {

namespace {
constexpr double preciseBelow = 0.05;
}

RunLoopOneShot::RunLoopOneShot(double tolerance) : tolerance_(tolerance), timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    timer_->setTimerType(precise() ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { fire(); });
}

RunLoopOneShot::~RunLoopOneShot() = default;

bool RunLoopOneShot::precise() const {
    // A NaN tolerance is no promise of slack, so it gets the precise timer too.
    return !(tolerance_ >= preciseBelow);
}

int RunLoopOneShot::timerMilliseconds(double seconds) {
    if (!(seconds > 0)) {
        return 0;
    }
    const double millis = std::ceil(seconds * 1000.0);
    if (millis >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(millis);
}

void RunLoopOneShot::schedule(double seconds, std::function<void()> action) {
    // Stopping removes the old deadline for good: the replaced action can never run.
    timer_->stop();
    action_ = std::move(action);
    timer_->start(timerMilliseconds(seconds));
}

void RunLoopOneShot::cancel() {
    timer_->stop();
    action_ = nullptr;
}

bool RunLoopOneShot::isArmed() const {
    return timer_->isActive();
}

void RunLoopOneShot::fire() {
    assert(QThread::currentThread() == timer_->thread());
    // Idle before the action runs, so the action may schedule the next one.
    auto action = std::exchange(action_, nullptr);
    if (action) {
        action();
    }
}

}  // namespace orvanta

#include "app/shell/wall_clock_schedule.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "app/shell/sleep_watcher.h"

namespace orvanta {

double WallClockSchedule::wallClock() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

WallClockSchedule::WallClockSchedule(QDBusConnection bus, std::function<double()> now)
    : now_(now ? std::move(now) : std::function<double()>(wallClock)) {
    timer_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(timer_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            // ECANCELED: the clock was set; either way what is due now runs.
            while (::read(timer_, &expirations, sizeof expirations) < 0 && errno == EINTR) {
            }
            runDue();
        });
    }
    sleep_ = std::make_unique<SleepWatcher>(std::move(bus), [this](bool sleeping) {
        if (!sleeping)
            runDue();
    });
}

WallClockSchedule::~WallClockSchedule() {
    notifier_.reset();
    if (timer_ >= 0)
        ::close(timer_);
}

void WallClockSchedule::at(double at, std::function<void()> action) {
    pending_.emplace_back(at, std::move(action));
    rearm();
}

void WallClockSchedule::runDue() {
    const double now = now_();
    std::vector<std::function<void()>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->first <= now) {
            due.push_back(std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    rearm();
    for (auto& action : due)
        action();
}

void WallClockSchedule::rearm() {
    if (timer_ < 0)
        return;
    itimerspec when{};
    if (!pending_.empty()) {
        const double next =
            std::max_element(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) {
                return a.first > b.first;
            })->first;
        // A time already past still arms the timer: it fires at once. Zero would disarm it.
        const double seconds = std::max(next, 1.0);
        when.it_value.tv_sec = static_cast<time_t>(std::floor(seconds));
        when.it_value.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    }
    ::timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr);
}

}  // namespace orvanta

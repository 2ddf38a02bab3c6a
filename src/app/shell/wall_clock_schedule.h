#pragma once
#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace orvanta {

class SleepWatcher;

// Runs actions at times of the wall clock (seconds since 1970), on the main thread. The toolkit's timers
// count the monotonic clock, which stands still while the machine sleeps, so a day's wait would end a
// night late; this waits on a kernel timer of the real-time clock instead, which counts the sleep and
// follows the clock when it is set. When the login manager says the machine woke, what came due during
// the sleep runs at once. No wake-up happens before an action is due.
class WallClockSchedule final : public QObject {
public:
    // `bus` is the system bus unless a test gives its own; `now` the wall clock unless a test gives one.
    explicit WallClockSchedule(QDBusConnection bus, std::function<double()> now = {});
    ~WallClockSchedule() override;

    // Runs `action` once at `at` or soon after, at once when that has passed.
    void at(double at, std::function<void()> action);

    // Runs every action that is due and waits for the next: after a wake or a change of the clock.
    void runDue();

    // The seconds since 1970 now.
    static double wallClock();

private:
    void rearm();

    std::function<double()> now_;
    int timer_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<SleepWatcher> sleep_;
    std::vector<std::pair<double, std::function<void()>>> pending_;
};

}  // namespace orvanta

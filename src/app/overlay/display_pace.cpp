#include "app/overlay/display_pace.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace orvanta {

namespace {

// Refresh rates outside this range are taken for a screen that does not know its own.
constexpr double slowestRefresh = 20;
constexpr double fastestRefresh = 500;
// A tick this close to a client's due time serves it: timers are a little early or late.
constexpr double paceSlack = 0.001;

}  // namespace

DisplayPace& DisplayPace::ofThread() {
    thread_local DisplayPace pace;
    return pace;
}

DisplayPace::DisplayPace() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double rate = screen->refreshRate();
        if (rate >= slowestRefresh && rate <= fastestRefresh) {
            period_ = 1 / rate;
        }
    }
    phase_ = now();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
}

double DisplayPace::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double DisplayPace::refreshAtOrAfter(double time) const {
    return phase_ + std::ceil((time - phase_) / period_ - 1e-9) * period_;
}

void DisplayPace::schedule() {
    if (firing_) {
        // fire() schedules once every due client has had its tick.
        return;
    }
    double next = std::numeric_limits<double>::infinity();
    for (const Client* client : clients_) {
        if (client->active_) {
            next = std::min(next, client->due_);
        }
    }
    if (!std::isfinite(next)) {
        timer_.stop();
        return;
    }
    const double wait = std::max(0.0, next - now());
    // A millisecond late rather than early: a tick before the picture changes would paint nothing.
    timer_.start(
        static_cast<int>(std::min(std::ceil(wait * 1000), double(std::numeric_limits<int>::max() / 2))));
}

void DisplayPace::fire() {
    const double time = now();
    firing_ = true;
    // A tick may start or stop other clients, or end one: each is looked for again before its tick.
    const std::vector<Client*> due = [&] {
        std::vector<Client*> found;
        for (Client* client : clients_) {
            if (client->active_ && client->due_ <= time + paceSlack) {
                found.push_back(client);
            }
        }
        return found;
    }();
    for (Client* client : due) {
        if (std::find(clients_.begin(), clients_.end(), client) == clients_.end() || !client->active_) {
            continue;
        }
        // Ticking on, a period apart, until the window starts its timer again or stops it.
        client->due_ = refreshAtOrAfter(time + period_ - paceSlack);
        client->tick_();
    }
    firing_ = false;
    schedule();
}

DisplayPace::Client::Client(DisplayPace& pace, std::function<void()> tick)
    : pace_(pace), tick_(std::move(tick)) {
    pace_.clients_.push_back(this);
}

DisplayPace::Client::~Client() {
    std::erase(pace_.clients_, this);
    pace_.schedule();
}

void DisplayPace::Client::start(double seconds) {
    const double time = DisplayPace::now();
    const double period = pace_.period_;
    // A frame's time at least, on a refresh of the pace; a wait longer than a frame (a caret between two
    // blinks) ends at the first refresh after it.
    const double earliest = std::isfinite(seconds) && seconds > period ? time + seconds : time + period / 2;
    due_ = pace_.refreshAtOrAfter(earliest);
    active_ = true;
    pace_.schedule();
}

void DisplayPace::Client::stop() {
    if (!active_) {
        return;
    }
    active_ = false;
    pace_.schedule();
}

double DisplayPace::Client::remainingSeconds() const {
    return active_ ? std::max(0.0, due_ - DisplayPace::now()) : -1;
}

}  // namespace orvanta

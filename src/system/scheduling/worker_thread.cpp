#include "system/scheduling/worker_thread.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>

namespace orvanta {

struct WorkerThread::State final : Worker {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    // Cleared once the owner is gone: what it touches goes with the owner.
    std::function<void()> askToStopOwner;

    // Under the lock, so that the owner cannot go away while it is being asked.
    void askToStop() override {
        std::lock_guard lock(mutex);
        if (askToStopOwner)
            askToStopOwner();
    }
    bool waitUntil(Clock::time_point deadline) override {
        std::unique_lock lock(mutex);
        return changed.wait_until(lock, deadline, [this] { return finished; });
    }
};

WorkerThread::WorkerThread(std::string name, std::function<void()> body, std::function<void()> askToStop)
    : name_(std::move(name)), state_(std::make_shared<State>()) {
    state_->askToStopOwner = std::move(askToStop);
    thread_ = std::thread([state = state_, body = std::move(body)] {
        body();
        std::lock_guard lock(state->mutex);
        state->finished = true;
        state->changed.notify_all();
    });
    id_ = thread_.get_id();
    const std::string shortName = name_.size() > 15 ? name_.substr(name_.size() - 15) : name_;
    pthread_setname_np(thread_.native_handle(), shortName.c_str());
    WorkerRoster::enlist(name_, state_);
}

WorkerThread::~WorkerThread() {
    stop();
}

void WorkerThread::stop() {
    if (!thread_.joinable())
        return;
    state_->askToStop();
    {
        std::lock_guard lock(state_->mutex);
        state_->askToStopOwner = nullptr;
    }
    if (isCurrent()) {
        thread_.detach();
    } else if (!WorkerRoster::isEnding() || state_->waitUntil(WorkerRoster::endingDeadline())) {
        thread_.join();
    } else {
        thread_.detach();
        WorkerRoster::leaveBehind(name_);
    }
}

}  // namespace orvanta

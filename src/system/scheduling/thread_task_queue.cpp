#include "system/scheduling/thread_task_queue.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>

namespace orvanta {

ThreadTaskQueue::ThreadTaskQueue(std::string label, std::optional<std::chrono::milliseconds> leaveBehindAfter)
    : label_(std::move(label)), leaveBehindAfter_(leaveBehindAfter) {
    worker_ = std::thread([state = state_] { work(state); });
    workerID_ = worker_.get_id();
    // Thread names are at most 15 characters; the end of the label is the telling part.
    const std::string name = label_.size() > 15 ? label_.substr(label_.size() - 15) : label_;
    pthread_setname_np(worker_.native_handle(), name.c_str());
    WorkerRoster::enlist(label_, state_);
}

ThreadTaskQueue::~ThreadTaskQueue() {
    state_->askToStop();
    if (workerID_ == std::this_thread::get_id()) {
        worker_.detach();
        return;
    }
    std::optional<Clock::time_point> deadline;
    if (leaveBehindAfter_)
        deadline = Clock::now() + *leaveBehindAfter_;
    if (WorkerRoster::isEnding())
        deadline =
            deadline ? std::min(*deadline, WorkerRoster::endingDeadline()) : WorkerRoster::endingDeadline();
    if (!deadline || state_->waitUntil(*deadline)) {
        worker_.join();
        return;
    }
    worker_.detach();
    WorkerRoster::leaveBehind(label_);
}

void ThreadTaskQueue::State::askToStop() {
    std::lock_guard lock(mutex);
    ending = true;
    tasks.clear();
    delayed.clear();
    changed.notify_all();
}

bool ThreadTaskQueue::State::waitUntil(Clock::time_point deadline) {
    std::unique_lock lock(mutex);
    return changed.wait_until(lock, deadline, [this] { return done; });
}

void ThreadTaskQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->ending)
            return;
        state_->tasks.push_back(std::move(task));
        ++state_->queued;
    }
    state_->changed.notify_all();
}

void ThreadTaskQueue::asyncAfter(double seconds, std::function<void()> task) {
    if (!(seconds > 0))
        seconds = 0;
    const auto due =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    {
        std::lock_guard lock(state_->mutex);
        if (state_->ending)
            return;
        state_->delayed.emplace(due, std::move(task));
    }
    state_->changed.notify_all();
}

bool ThreadTaskQueue::isCurrent() const {
    return std::this_thread::get_id() == workerID_;
}

void ThreadTaskQueue::atEnd(std::function<void()> task) {
    std::lock_guard lock(state_->mutex);
    state_->last = std::move(task);
}

bool ThreadTaskQueue::waitForQueued(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    const uint64_t target = state_->queued;
    state_->changed.wait_for(lock, timeout, [&] { return state_->finished >= target || state_->ending; });
    return state_->finished >= target;
}

void ThreadTaskQueue::work(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    while (!state->ending) {
        const auto now = Clock::now();
        while (!state->delayed.empty() && state->delayed.begin()->first <= now) {
            state->tasks.push_back(std::move(state->delayed.begin()->second));
            state->delayed.erase(state->delayed.begin());
            ++state->queued;
        }
        if (state->tasks.empty()) {
            if (state->delayed.empty())
                state->changed.wait(lock);
            else
                state->changed.wait_until(lock, state->delayed.begin()->first);
            continue;
        }
        std::function<void()> task = std::move(state->tasks.front());
        state->tasks.pop_front();
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        ++state->finished;
        state->changed.notify_all();
    }
    if (std::function<void()> last = std::move(state->last)) {
        state->last = nullptr;
        lock.unlock();
        last();
        last = nullptr;
        lock.lock();
    }
    state->done = true;
    state->changed.notify_all();
}

}  // namespace orvanta

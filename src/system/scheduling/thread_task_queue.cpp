#include "system/scheduling/thread_task_queue.h"

#include <pthread.h>

#include <cmath>

namespace orvanta {

ThreadTaskQueue::ThreadTaskQueue(std::string label) : label_(std::move(label)) {
    worker_ = std::thread([state = state_] { work(state); });
    workerID_ = worker_.get_id();
    // Thread names are at most 15 characters; the end of the label is the telling part.
    const std::string name = label_.size() > 15 ? label_.substr(label_.size() - 15) : label_;
    pthread_setname_np(worker_.native_handle(), name.c_str());
}

ThreadTaskQueue::~ThreadTaskQueue() {
    std::unique_lock lock(state_->mutex);
    state_->ending = true;
    state_->tasks.clear();
    state_->delayed.clear();
    state_->changed.notify_all();
    if (workerID_ == std::this_thread::get_id()) {
        lock.unlock();
        worker_.detach();
        return;
    }
    lock.unlock();
    worker_.join();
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

bool ThreadTaskQueue::waitForQueued(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    const uint64_t target = state_->queued;
    return state_->changed.wait_for(lock, timeout, [&] { return state_->finished >= target; });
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
    state->done = true;
    state->changed.notify_all();
}

}  // namespace orvanta

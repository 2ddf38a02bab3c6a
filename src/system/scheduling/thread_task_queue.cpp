#include "system/scheduling/thread_task_queue.h"

#include <pthread.h>

#include <cmath>

namespace orvanta {

ThreadTaskQueue::ThreadTaskQueue(std::string label) : label_(std::move(label)) {
    worker_ = std::thread([this] { work(); });
    // Thread names are at most 15 characters; the end of the label is the telling part.
    const std::string name = label_.size() > 15 ? label_.substr(label_.size() - 15) : label_;
    pthread_setname_np(worker_.native_handle(), name.c_str());
}

ThreadTaskQueue::~ThreadTaskQueue() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        tasks_.clear();
        delayed_.clear();
    }
    changed_.notify_all();
    if (worker_.get_id() == std::this_thread::get_id())
        worker_.detach();
    else
        worker_.join();
}

void ThreadTaskQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (ending_)
            return;
        tasks_.push_back(std::move(task));
        ++queued_;
    }
    changed_.notify_all();
}

void ThreadTaskQueue::asyncAfter(double seconds, std::function<void()> task) {
    if (!(seconds > 0))
        seconds = 0;
    const auto due =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    {
        std::lock_guard lock(mutex_);
        if (ending_)
            return;
        delayed_.emplace(due, std::move(task));
    }
    changed_.notify_all();
}

bool ThreadTaskQueue::isCurrent() const {
    return std::this_thread::get_id() == worker_.get_id();
}

bool ThreadTaskQueue::waitForQueued(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const uint64_t target = queued_;
    return changed_.wait_for(lock, timeout, [&] { return finished_ >= target; });
}

void ThreadTaskQueue::work() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
        const auto now = Clock::now();
        while (!delayed_.empty() && delayed_.begin()->first <= now) {
            tasks_.push_back(std::move(delayed_.begin()->second));
            delayed_.erase(delayed_.begin());
            ++queued_;
        }
        if (tasks_.empty()) {
            if (delayed_.empty())
                changed_.wait(lock);
            else
                changed_.wait_until(lock, delayed_.begin()->first);
            continue;
        }
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        ++finished_;
        changed_.notify_all();
    }
}

}  // namespace orvanta

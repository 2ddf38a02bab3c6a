#include "audio/player/serial_queue.h"

#include <pthread.h>

namespace orvanta {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), state_(std::make_shared<State>()) {
    worker_ = std::thread(work, state_);
    // Thread names are at most 15 characters; the end of the label is the telling part.
    const std::string name = label_.size() > 15 ? label_.substr(label_.size() - 15) : label_;
    pthread_setname_np(worker_.native_handle(), name.c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->ending = true;
    }
    state_->changed.notify_all();
    std::unique_lock lock(state_->mutex);
    const bool finished =
        state_->changed.wait_for(lock, std::chrono::seconds(2), [&] { return state_->done; });
    lock.unlock();
    if (finished) {
        worker_.join();
    } else {
        worker_.detach();  // the worker owns its state; it ends whenever its task returns
    }
}

void SerialQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
        ++state_->queued;
    }
    state_->changed.notify_all();
}

bool SerialQueue::waitForQueued(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    const uint64_t target = state_->queued;
    return state_->changed.wait_for(lock, timeout, [&] { return state_->finished >= target; });
}

void SerialQueue::work(std::shared_ptr<State> state) {
    std::unique_lock lock(state->mutex);
    while (true) {
        state->changed.wait(lock, [&] { return state->ending || !state->tasks.empty(); });
        if (state->tasks.empty()) {
            break;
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

#pragma once
#include <memory>

#include "system/loop/main_thread_queue.h"

class QObject;

namespace orvanta {

// Posts work as queued calls to an object living on the thread that made this queue (the main
// thread); the work runs when that thread's Qt event loop next turns. Work still pending when the
// queue is destroyed is dropped.
class QtMainThreadQueue final : public MainThreadQueue {
public:
    QtMainThreadQueue();
    ~QtMainThreadQueue() override;
    QtMainThreadQueue(const QtMainThreadQueue&) = delete;
    QtMainThreadQueue& operator=(const QtMainThreadQueue&) = delete;

    void post(std::function<void()> work) override;

private:
    std::unique_ptr<QObject> receiver_;
};

}  // namespace orvanta

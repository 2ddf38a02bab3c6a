#include "system/scheduling/idle_ending_queue.h"

#include <utility>

#include "system/memory/heap_trim.h"
#include "system/scheduling/run_loop_one_shot.h"
#include "system/scheduling/thread_task_queue.h"
#include "system/scheduling/worker_roster.h"

namespace orvanta {

IdleEndingQueue::IdleEndingQueue(std::string label, double idleSeconds,
                                 std::unique_ptr<OneShotScheduler> scheduler, std::function<void()> ended)
    : label_(std::move(label)),
      idleSeconds_(idleSeconds),
      scheduler_(std::move(scheduler)),
      ended_(std::move(ended)) {}

// The check may come a second late: a worker left idle a little longer costs nothing.
IdleEndingQueue::IdleEndingQueue(std::string label, double idleSeconds)
    : IdleEndingQueue(std::move(label), idleSeconds, std::make_unique<RunLoopOneShot>(1.0),
                      HeapTrim::live()) {}

IdleEndingQueue::~IdleEndingQueue() {
    scheduler_.reset();
    std::unique_ptr<ThreadTaskQueue> ending;
    {
        std::lock_guard lock(work_->mutex);
        ending = std::move(queue_);
    }
}

ThreadTaskQueue& IdleEndingQueue::worker() {
    if (!queue_) {
        queue_ = std::make_unique<ThreadTaskQueue>(label_);
        ++workersMade_;
    }
    return *queue_;
}

std::function<void()> IdleEndingQueue::counted(std::function<void()> task) {
    ++work_->unfinished;
    return [work = work_, task = std::move(task)] {
        task();
        std::lock_guard lock(work->mutex);
        --work->unfinished;
    };
}

void IdleEndingQueue::async(std::function<void()> task) {
    // Once the ending has stopped the workers a fresh one would never be stopped, and the one there
    // drops what comes: so is the task.
    if (WorkerRoster::stopsLateWorkers())
        return;
    {
        std::lock_guard lock(work_->mutex);
        worker().async(counted(std::move(task)));
    }
    watch();
}

void IdleEndingQueue::asyncAfter(double seconds, std::function<void()> task) {
    if (WorkerRoster::stopsLateWorkers())
        return;
    {
        std::lock_guard lock(work_->mutex);
        worker().asyncAfter(seconds, counted(std::move(task)));
    }
    watch();
}

bool IdleEndingQueue::isCurrent() const {
    std::lock_guard lock(work_->mutex);
    return queue_ && queue_->isCurrent();
}

bool IdleEndingQueue::isRunning() const {
    std::lock_guard lock(work_->mutex);
    return queue_ != nullptr;
}

int IdleEndingQueue::workersMade() const {
    std::lock_guard lock(work_->mutex);
    return workersMade_;
}

void IdleEndingQueue::watch() {
    if (std::this_thread::get_id() != mainThread_) {
        QMetaObject::invokeMethod(
            &context_, [this] { watch(); }, Qt::QueuedConnection);
        return;
    }
    if (scheduler_)
        scheduler_->schedule(idleSeconds_, [this] { endIfIdle(); });
}

void IdleEndingQueue::endIfIdle() {
    std::unique_ptr<ThreadTaskQueue> ending;
    {
        std::lock_guard lock(work_->mutex);
        if (work_->unfinished > 0) {
            // Busy, or a delayed task still waits: look again after another spell.
            scheduler_->schedule(idleSeconds_, [this] { endIfIdle(); });
            return;
        }
        ending = std::move(queue_);
    }
    if (!ending)
        return;
    // Idle, so its end is at once; the thread's own storage (the toolkit's caches) goes with it.
    ending.reset();
    if (ended_)
        ended_();
}

}  // namespace orvanta

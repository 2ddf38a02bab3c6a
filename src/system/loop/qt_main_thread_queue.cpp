#include "system/loop/qt_main_thread_queue.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

namespace orvanta {

QtMainThreadQueue::QtMainThreadQueue() : receiver_(std::make_unique<QObject>()) {}

QtMainThreadQueue::~QtMainThreadQueue() = default;

void QtMainThreadQueue::post(std::function<void()> work) {
    // Queued even when called on the main thread, so the caller never sees the work run inside its call.
    QMetaObject::invokeMethod(receiver_.get(), std::move(work), Qt::QueuedConnection);
}

}  // namespace orvanta

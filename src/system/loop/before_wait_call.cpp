#include "system/loop/before_wait_call.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <utility>

namespace orvanta {

BeforeWaitCall::BeforeWaitCall(std::function<void()> work, int patienceMs)
    : work_(std::move(work)), patienceMs_(patienceMs) {
    fallback_.setSingleShot(true);
    fallback_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&fallback_, &QTimer::timeout, &context_, [this] { run(); });
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread())) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &context_, [this] {
            if (requested_)
                run();
        });
    } else {
        // Nothing tells when a loop made later waits: the timer alone serves.
        patienceMs_ = 0;
    }
}

void BeforeWaitCall::request() {
    if (requested_)
        return;
    requested_ = true;
    // Asked for by the work itself, there is no wait of this pass left to run it in.
    fallback_.start(running_ ? 0 : patienceMs_);
}

void BeforeWaitCall::cancel() {
    requested_ = false;
    fallback_.stop();
}

void BeforeWaitCall::run() {
    cancel();
    running_ = true;
    work_();
    running_ = false;
}

}  // namespace orvanta

#include "render/render_thread.h"

#include <pthread.h>

#include <QCoreApplication>
#include <QThread>
#include <mutex>

#include "core/log/log.h"

namespace orvanta {
namespace {

// Static initialisation runs on the main thread, before any renderer can be made on another; it names the
// main thread while no application object exists yet.
const pthread_t startThread = pthread_self();

bool onMainThread() {
    if (const auto* app = QCoreApplication::instance()) {
        return QThread::currentThread() == app->thread();
    }
    return pthread_equal(pthread_self(), startThread) != 0;
}

struct ListenerSlot {
    std::mutex lock;
    RenderThread::Listener listener;
};

ListenerSlot& slot() {
    static ListenerSlot shared;
    return shared;
}

}  // namespace

RenderThread RenderThread::current() {
    if (onMainThread()) {
        return main();
    }
    return other(static_cast<std::uintptr_t>(pthread_self()));
}

RenderThread::Listener RenderThread::setListener(Listener listener) {
    auto& shared = slot();
    std::lock_guard guard(shared.lock);
    return std::exchange(shared.listener, std::move(listener));
}

void RenderThread::report(const std::string& message) {
    Listener listener;
    {
        auto& shared = slot();
        std::lock_guard guard(shared.lock);
        listener = shared.listener;
    }
    if (listener) {
        listener(message);
        return;
    }
    static const Logger logger(LogCategory::render);
    logger.fault("A board renderer was used off its thread: {}", message);
}

}  // namespace orvanta

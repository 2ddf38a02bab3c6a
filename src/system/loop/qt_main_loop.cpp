#include "system/loop/qt_main_loop.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>
#include <utility>

namespace orvanta {

struct QtMainLoop::Watch {
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> onReadable;
    std::function<bool()> pending;
};

QtMainLoop::QtMainLoop() = default;

QtMainLoop::~QtMainLoop() = default;

void QtMainLoop::watch(int fd, std::function<void()> onReadable) {
    auto entry = std::make_unique<Watch>();
    entry->onReadable = std::move(onReadable);
    entry->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    Watch* raw = entry.get();
    QObject::connect(raw->notifier.get(), &QSocketNotifier::activated, raw->notifier.get(),
                     [this, raw] { deliver(raw); });
    if (auto found = watches_.find(fd); found != watches_.end()) {
        retire(std::move(found->second));
        found->second = std::move(entry);
    } else {
        watches_.emplace(fd, std::move(entry));
    }
}

void QtMainLoop::unwatch(int fd) {
    auto found = watches_.find(fd);
    if (found == watches_.end()) {
        return;
    }
    auto entry = std::move(found->second);
    watches_.erase(found);
    retire(std::move(entry));
}

void QtMainLoop::watchPending(int fd, std::function<bool()> pending) {
    auto found = watches_.find(fd);
    if (found == watches_.end())
        return;
    found->second->pending = std::move(pending);
    if (beforeWaiting_)
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (dispatcher == nullptr)
        return;
    beforeWaiting_ = std::make_unique<QObject>();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, beforeWaiting_.get(),
                     [this] { checkPending(); });
}

void QtMainLoop::deliver(Watch* watch) {
    retired_.clear();
    dispatching_ = watch;
    // The callback may unwatch this very descriptor, which must not take the callback with it.
    auto callback = watch->onReadable;
    callback();
    dispatching_ = nullptr;
}

void QtMainLoop::checkPending() {
    // A callback may watch or unwatch others: each descriptor is looked up again before its turn.
    std::vector<int> fds;
    for (const auto& [fd, watch] : watches_)
        if (watch->pending)
            fds.push_back(fd);
    for (int fd : fds) {
        auto found = watches_.find(fd);
        if (found == watches_.end())
            continue;
        Watch* watch = found->second.get();
        if (watch->pending && watch->pending())
            deliver(watch);
    }
}

void QtMainLoop::retire(std::unique_ptr<Watch> watch) {
    if (watch.get() == dispatching_) {
        watch->notifier->setEnabled(false);
        retired_.push_back(std::move(watch));
    }
    // Any other watch is simply destroyed here.
}

}  // namespace orvanta

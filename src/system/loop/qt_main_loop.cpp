#include "system/loop/qt_main_loop.h"

#include <QSocketNotifier>
#include <utility>

namespace orvanta {

struct QtMainLoop::Watch {
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> onReadable;
};

QtMainLoop::QtMainLoop() = default;

QtMainLoop::~QtMainLoop() = default;

void QtMainLoop::watch(int fd, std::function<void()> onReadable) {
    auto entry = std::make_unique<Watch>();
    entry->onReadable = std::move(onReadable);
    entry->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    Watch* raw = entry.get();
    QObject::connect(raw->notifier.get(), &QSocketNotifier::activated, raw->notifier.get(), [this, raw] {
        retired_.clear();
        dispatching_ = raw;
        // The callback may unwatch this very descriptor, which must not take the callback with it.
        auto callback = raw->onReadable;
        callback();
        dispatching_ = nullptr;
    });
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

void QtMainLoop::retire(std::unique_ptr<Watch> watch) {
    if (watch.get() == dispatching_) {
        watch->notifier->setEnabled(false);
        retired_.push_back(std::move(watch));
    }
    // Any other watch is simply destroyed here.
}

}  // namespace orvanta

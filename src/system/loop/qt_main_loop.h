#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "system/loop/main_loop.h"

class QObject;
class QSocketNotifier;

namespace orvanta {

// The application's main loop: each watched descriptor gets a Qt socket notifier on the thread that
// made this object, so callbacks run between the toolkit's other events. A callback may watch and
// unwatch, but must not destroy the loop.
class QtMainLoop final : public MainLoop {
public:
    QtMainLoop();
    ~QtMainLoop() override;
    QtMainLoop(const QtMainLoop&) = delete;
    QtMainLoop& operator=(const QtMainLoop&) = delete;

    // Watching a descriptor again replaces its callback.
    void watch(int fd, std::function<void()> onReadable) override;
    // Safe from inside that descriptor's own callback.
    void unwatch(int fd) override;
    void watchPending(int fd, std::function<bool()> pending) override;

private:
    struct Watch;
    void retire(std::unique_ptr<Watch> watch);
    void deliver(Watch* watch);
    void checkPending();

    std::map<int, std::unique_ptr<Watch>> watches_;
    // Watches ended from inside their own callback: a notifier is not deleted while it is delivering
    // its signal, so these go at the next callback or with the loop.
    std::vector<std::unique_ptr<Watch>> retired_;
    Watch* dispatching_ = nullptr;
    // Receives the dispatcher's last call before it waits; made with the first pending check.
    std::unique_ptr<QObject> beforeWaiting_;
};

}  // namespace orvanta

#include "app/shell/sleep_watcher.h"

namespace orvanta {

SleepWatcher::SleepWatcher(QDBusConnection bus, std::function<void(bool sleeping)> changed)
    : bus_(std::move(bus)), changed_(std::move(changed)) {
    // Only the login manager itself is heard: the bus checks that the signal comes from the name's owner.
    listening_ = bus_.isConnected() &&
                 bus_.connect(service, path, interface, "PrepareForSleep", this, SLOT(prepareForSleep(bool)));
}

SleepWatcher::~SleepWatcher() {
    if (listening_)
        bus_.disconnect(service, path, interface, "PrepareForSleep", this, SLOT(prepareForSleep(bool)));
}

void SleepWatcher::prepareForSleep(bool sleeping) {
    if (changed_)
        changed_(sleeping);
}

}  // namespace orvanta

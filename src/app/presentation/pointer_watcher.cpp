#include "app/presentation/pointer_watcher.h"

namespace orvanta {

PointerWatcher::Monitors PointerWatcher::Monitors::inert() {
    return {[](PointerNeeds, Handler) { return std::shared_ptr<void>(); },
            [](PointerNeeds, Handler) { return std::shared_ptr<void>(); }, [] { return ScreenPoint{}; }};
}

PointerWatcher::PointerWatcher(Monitors monitors, std::function<double()> clock)
    : source_(std::move(monitors)), clock_(std::move(clock)) {}

PointerWatcher::~PointerWatcher() {
    self_.reset();
    monitors_.clear();
}

void PointerWatcher::set(PointerNeeds needs, Client client, Handler handler) {
    auto& entry = clients_[static_cast<std::size_t>(client)];
    if (!handler || needs.isEmpty())
        entry.reset();
    else
        entry = Entry{needs, std::move(handler)};  // a new handler takes the next event

    PointerNeeds wanted;
    for (const auto& each : clients_) {
        if (each)
            wanted |= each->needs;
    }
    if (wanted == installed_)
        return;

    // Monitors are replaced whole, never adjusted one by one.
    const bool movedBefore = installed_.contains(PointerNeeds::moves);
    while (!monitors_.empty()) {
        monitors_.erase(monitors_.begin());  // removed in the order installed
    }
    installed_ = wanted;
    if (!wanted.isEmpty()) {
        auto handlerFor = [weak = std::weak_ptr<PointerWatcher*>(self_)](const PointerEvent& event) {
            if (auto self = weak.lock())
                (*self)->deliver(event);
        };
        if (source_.addGlobal) {
            if (auto monitor = source_.addGlobal(wanted, handlerFor))
                monitors_.push_back(std::move(monitor));
        }
        if (source_.addLocal) {
            if (auto monitor = source_.addLocal(wanted, handlerFor))
                monitors_.push_back(std::move(monitor));
        }
    }
    const bool movedAfter = installed_.contains(PointerNeeds::moves);
    if (movedBefore != movedAfter && onMovesChanged)
        onMovesChanged(movedAfter);
}

ScreenPoint PointerWatcher::location() const {
    return source_.location ? source_.location() : ScreenPoint{};
}

void PointerWatcher::deliver(PointerEvent event) {
    event.time = clock_ ? clock_() : 0;
    const PointerNeeds bit = need(event.kind);
    // Copies: a handler may change the clients while it runs.
    for (const auto& entry : clients_) {
        if (entry && entry->needs.contains(bit)) {
            const Handler handler = entry->handler;
            handler(event);
        }
    }
}

}  // namespace orvanta

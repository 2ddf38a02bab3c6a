#include "app/presentation/pointer_watcher.h"

#include <QVariant>

#include <QWindow>
#include "core/pointer/mouse_click.h"

namespace orvanta {

namespace {

PointerEventMask maskOf(PointerNeeds needs) {
    using T = PointerEventType;
    PointerEventMask mask;
    if (needs.contains(PointerNeeds::clicks)) {
        for (T type : {T::leftDown, T::leftUp, T::rightDown, T::rightUp, T::otherDown, T::otherUp})
            mask = mask | PointerEventMask::of(type);
    }
    if (needs.contains(PointerNeeds::drags)) {
        for (T type : {T::leftDragged, T::rightDragged, T::otherDragged})
            mask = mask | PointerEventMask::of(type);
    }
    if (needs.contains(PointerNeeds::moves))
        mask = mask | PointerEventMask::of(T::moved);
    return mask;
}

PointerEvent::Kind kindOf(PointerEventType type) {
    using T = PointerEventType;
    switch (type) {
        case T::leftDown:
        case T::rightDown:
        case T::otherDown:
            return PointerEvent::Kind::down;
        case T::leftUp:
        case T::rightUp:
        case T::otherUp:
            return PointerEvent::Kind::up;
        case T::moved:
            return PointerEvent::Kind::moved;
        case T::leftDragged:
        case T::rightDragged:
        case T::otherDragged:
            return PointerEvent::Kind::dragged;
    }
    return PointerEvent::Kind::moved;
}

PointerEvent eventOf(const PointerMonitorEvent& event, bool local) {
    PointerEvent out;
    out.kind = kindOf(event.type);
    out.button = mouseButton(event.buttonNumber);
    out.x = event.location.x;
    out.y = event.location.y;
    out.modifiers = event.modifiers;
    out.inOverlay = local && event.window != nullptr && event.window->property(overlayPanelProperty).toBool();
    return out;
}

}  // namespace

PointerWatcher::Monitors PointerWatcher::Monitors::from(PointerMonitorInstaller installer) {
    auto shared = std::make_shared<PointerMonitorInstaller>(std::move(installer));
    Monitors monitors;
    monitors.addGlobal = [shared](PointerNeeds needs, Handler handler) -> std::shared_ptr<void> {
        if (!shared->addGlobal)
            return nullptr;
        return shared->addGlobal(maskOf(needs),
                                 [handler = std::move(handler)](const PointerMonitorEvent& event) {
                                     handler(eventOf(event, false));
                                 });
    };
    monitors.addLocal = [shared](PointerNeeds needs, Handler handler) -> std::shared_ptr<void> {
        if (!shared->addLocal)
            return nullptr;
        return shared->addLocal(maskOf(needs),
                                [handler = std::move(handler)](const PointerMonitorEvent& event) {
                                    handler(eventOf(event, true));
                                    return std::optional<PointerMonitorEvent>(event);  // handed on unchanged
                                });
    };
    monitors.location = [shared] { return shared->location ? shared->location() : ScreenPoint{}; };
    return monitors;
}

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

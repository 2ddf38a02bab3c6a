#include "core/keys/event_tap.h"

#include <cassert>
#include <utility>

#include "core/brand.h"
#include "core/keys/event_decoder.h"
#include "core/log/log.h"

namespace orvanta {
namespace {

const Logger& tapLog() {
    static const Logger logger(LogCategory::tap, Brand::bundleIdentifier);
    return logger;
}

}  // namespace

TapHandler::TapHandler(KeyHandler onEvent, ReenableHandler onReenabled)
    : onEvent(std::move(onEvent)),
      onReenabled(std::move(onReenabled)),
      mainThread_(std::this_thread::get_id()) {}

void TapHandler::handle(const TapInput& input) {
    // The tap delivers on the thread that made it; an event anywhere else means the tap was wired
    // wrongly, and the handlers below are not safe off the main thread.
    assert(std::this_thread::get_id() == mainThread_);
    if (const auto* disabled = std::get_if<TapDisabled>(&input)) {
        reenable(disabled->reason);
        if (onReenabled)
            onReenabled();
        return;
    }
    if (auto decoded = EventDecoder::decode(std::get<RawEvent>(input)); decoded && onEvent)
        onEvent(*decoded);
}

void TapHandler::reenable(TapDisabledReason after) {
    if (!port)
        return;
    port->enable(true);
    ++reenableCount;
    tapLog().notice("event tap re-enabled after {} ({} so far)",
                    after == TapDisabledReason::timeout ? "timeout" : "user input", reenableCount);
}

EventTap::EventTap(TapSystem system, KeyHandler onEvent, ReenableHandler onReenabled)
    : handler_(std::make_shared<TapHandler>(std::move(onEvent), std::move(onReenabled))),
      system_(std::move(system)) {}

EventTap::~EventTap() {
    stop();
}

TapStatus EventTap::start() {
    if (!system_.isTrusted())
        return TapStatus::notTrusted;
    if (handler_->port)
        return TapStatus::running;
    const TapRequest request{TapLocation::session, TapPlacement::headInsert, TapOptions::listenOnly,
                             eventMask};
    auto port = system_.create(request, listenerFor(handler_));
    if (!port)
        return TapStatus::failedToCreate;
    port->enable(true);
    handler_->port = std::move(port);
    return TapStatus::running;
}

void EventTap::stop() {
    // Moved out first: taking the port down may run the last of its deliveries.
    std::unique_ptr<TapPort> port = std::move(handler_->port);
    if (!port)
        return;
    port->enable(false);
    port.reset();
}

bool EventTap::isRunning() const {
    return handler_->port != nullptr;
}

TapListener EventTap::listenerFor(std::weak_ptr<TapHandler> handler) {
    return [handler = std::move(handler)](const TapInput& input) {
        // A handler may drop the tap that owns this handler; keep the handler itself until we return.
        if (auto held = handler.lock())
            held->handle(input);
        return TapVerdict::pass;
    };
}

}  // namespace orvanta

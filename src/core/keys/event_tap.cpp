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

TapHandler::TapHandler(KeyHandler onEvent, ReenableHandler onReenabled,
                       std::function<void(TapPort&, bool)> enable)
    : onEvent(std::move(onEvent)),
      onReenabled(std::move(onReenabled)),
      enable(std::move(enable)),
      mainThread_(std::this_thread::get_id()) {}

void TapHandler::handle(uint32_t type, const RawEvent* event) {
    // The source sits on the main run loop; an event anywhere else means the tap was wired wrongly,
    // and the handlers below are not safe off the main thread.
    assert(std::this_thread::get_id() == mainThread_);
    if (type == TapNotice::disabledByTimeout || type == TapNotice::disabledByUserInput) {
        reenable(type);
        if (onReenabled)
            onReenabled();
        return;
    }
    if (event == nullptr)
        return;
    if (auto decoded = EventDecoder::decode(*event); decoded && onEvent)
        onEvent(*decoded);
}

void TapHandler::reenable(uint32_t after) {
    if (!port)
        return;
    enable(*port, true);
    ++reenableCount;
    tapLog().notice("event tap re-enabled after {} ({} so far)",
                    after == TapNotice::disabledByTimeout ? "timeout" : "user input", reenableCount);
}

EventTap::EventTap(TapSystem system, KeyHandler onEvent, ReenableHandler onReenabled)
    : handler_(std::make_shared<TapHandler>(std::move(onEvent), std::move(onReenabled), system.enable)),
      system_(std::move(system)) {}

EventTap::~EventTap() {
    stop();
}

TapStatus EventTap::start() {
    if (!system_.isTrusted())
        return TapStatus::notTrusted;
    if (handler_->port)
        return TapStatus::running;
    auto port = system_.create(TapLocation::session, TapPlacement::headInsert, TapOptions::listenOnly,
                               eventMask, &EventTap::tapCallback, handler_.get());
    if (!port)
        return TapStatus::failedToCreate;
    port->addRunLoopSource();
    system_.enable(*port, true);
    handler_->port = std::move(port);
    handler_->hasSource = true;
    return TapStatus::running;
}

void EventTap::stop() {
    auto& h = *handler_;
    if (!h.port)
        return;
    h.enable(*h.port, false);
    if (h.hasSource)
        h.port->removeRunLoopSource();
    h.port->invalidate();
    h.port.reset();
    h.hasSource = false;
}

bool EventTap::isRunning() const {
    return handler_->port != nullptr;
}

const RawEvent* EventTap::tapCallback(uint32_t type, const RawEvent* event, void* userInfo) {
    if (userInfo == nullptr)
        return event;
    // A handler may drop the tap that owns this handler; keep the handler itself until we return.
    auto handler = static_cast<TapHandler*>(userInfo)->shared_from_this();
    handler->handle(type, event);
    return event;
}

}  // namespace orvanta

#include "input/secure/atspi_secure_input.h"

#include <atspi/atspi.h>

#include <chrono>
#include <thread>

#include "core/log/log.h"

namespace orvanta {

namespace {

void onFocus(AtspiEvent* event, void* data) {
    auto* state = static_cast<FocusSecureInput*>(data);
    if (event == nullptr)
        return;
    if (event->source == nullptr) {
        g_boxed_free(ATSPI_TYPE_EVENT, event);
        return;
    }
    AccessibilityBus::keepConnectionsHere();
    FocusChange change;
    change.focused = event->detail1 != 0;
    change.isPasswordField = atspi_accessible_get_role(event->source, nullptr) == ATSPI_ROLE_PASSWORD_TEXT;
    GError* error = nullptr;
    change.pid = atspi_accessible_get_process_id(event->source, &error);
    if (error != nullptr) {
        change.pid = 0;
        g_error_free(error);
    }
    state->focusChanged(change);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

}  // namespace

AtspiSecureInput::AtspiSecureInput(std::shared_ptr<AccessibilityBus> bus) : bus_(std::move(bus)) {}

void AtspiSecureInput::listen() {
    if (asked_.exchange(true))
        return;
    bus_->post([this] {
        if (bus_->connect()) {
            auto* listener = atspi_event_listener_new(onFocus, &state_, nullptr);
            GError* error = nullptr;
            if (listener != nullptr &&
                atspi_event_listener_register(listener, "object:state-changed:focused", &error)) {
                listener_ = listener;
                listening_.store(true);
            } else {
                if (error != nullptr) {
                    static const Logger log(LogCategory::app);
                    log.notice("secure input stand-in: {}", error->message);
                    g_error_free(error);
                }
                if (listener != nullptr)
                    g_object_unref(listener);
            }
        }
        settled_.store(true);
    });
}

AtspiSecureInput::~AtspiSecureInput() {
    state_.setOnChange(nullptr);
    bus_->run([this] {
        if (listener_ != nullptr) {
            auto* listener = static_cast<AtspiEventListener*>(listener_);
            atspi_event_listener_deregister(listener, "object:state-changed:focused", nullptr);
            g_object_unref(listener);
            listener_ = nullptr;
        }
        state_.clear();
    });
}

bool AtspiSecureInput::waitUntilSettled(int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!settled_.load()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace orvanta

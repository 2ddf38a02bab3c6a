#include "input/secure/atspi_secure_input.h"

#include <atspi/atspi-constants.h>

#include <chrono>
#include <thread>

#include "system/accessibility/accessibility_events.h"

namespace orvanta {

AtspiSecureInput::AtspiSecureInput(std::shared_ptr<AccessibilityBus> bus) : bus_(std::move(bus)) {}

void AtspiSecureInput::listen() {
    if (asked_.exchange(true))
        return;
    bus_->post([this] {
        AccessibilityLink& link = bus_->link();
        const bool connected = bus_->connect();
        listener_ = link.listen({AccessibilityEvents::focus(),
                                 [this](const AccessibilityLink::Event& event) { heard(event); },
                                 [this] {
                                     // What events told before is asked again of each application as
                                     // it comes to the front, the one in front now at once.
                                     listening_.store(bus_->link().isConnected());
                                     askedSinceBuilt_.clear();
                                     if (front_ > 0)
                                         askFocus(front_);
                                 }});
        listening_.store(connected);
        if (connected && front_ > 0)
            askFocus(front_);
        settled_.store(true);
    });
}

void AtspiSecureInput::frontChanged(int32_t pid) {
    bus_->post([this, pid] {
        front_ = pid;
        if (listener_ && bus_->link().isConnected() && pid > 0 && !askedSinceBuilt_.contains(pid))
            askFocus(pid);
    });
}

void AtspiSecureInput::heard(const AccessibilityLink::Event& event) {
    AccessibilityLink& link = bus_->link();
    FocusChange change;
    change.focused = event.detail1 != 0;
    change.isPasswordField = link.role(event.source) == ATSPI_ROLE_PASSWORD_TEXT;
    change.pid = link.processOf(event.source.name).value_or(0);
    state_.focusChanged(change);
}

void AtspiSecureInput::askFocus(int32_t pid) {
    // Asked once per application until the view is built again; a bounded set, as applications are.
    if (askedSinceBuilt_.size() >= 1024)
        askedSinceBuilt_.clear();
    askedSinceBuilt_.insert(pid);
    AccessibilityLink& link = bus_->link();
    // An application that is not on the bus, or shows no focused element, tells nothing new.
    const auto isPassword = [&link](const AccessibleRef& element, const std::vector<uint32_t>&) {
        return link.role(element) == ATSPI_ROLE_PASSWORD_TEXT;
    };
    const auto focused = link.focusedIn(pid, isPassword);
    if (!focused)
        return;
    state_.focusChanged({true, isPassword(*focused, {}), pid});
}

AtspiSecureInput::~AtspiSecureInput() {
    state_.setOnChange(nullptr);
    bus_->run([this] {
        if (listener_)
            bus_->link().stopListening(*listener_);
        listener_.reset();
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

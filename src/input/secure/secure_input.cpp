#include "input/secure/secure_input.h"

#include <limits>

namespace orvanta {

std::optional<int32_t> validProcessID(int64_t pid) {
    if (pid < 1 || pid > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(pid);
}

void FocusSecureInput::focusChanged(const FocusChange& change) {
    std::unique_lock lock(mutex_);
    const bool wasOn = on_;
    const auto wasOwner = owner_;
    if (change.focused) {
        on_ = change.isPasswordField;
        owner_ = on_ ? validProcessID(change.pid) : std::nullopt;
    } else if (change.isPasswordField && on_) {
        // Focus left the password field; the next gain, if any, says where it went.
        on_ = false;
        owner_.reset();
    }
    changedFrom(wasOn, wasOwner, lock);
}

void FocusSecureInput::clear() {
    std::unique_lock lock(mutex_);
    const bool wasOn = on_;
    const auto wasOwner = owner_;
    on_ = false;
    owner_.reset();
    changedFrom(wasOn, wasOwner, lock);
}

void FocusSecureInput::setOnChange(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    onChange_ = std::move(action);
}

void FocusSecureInput::changedFrom(bool on, std::optional<int32_t> owner,
                                   std::unique_lock<std::mutex>& lock) {
    if ((on == on_ && owner == owner_) || !onChange_) {
        return;
    }
    // Called without the lock: the action may read the state.
    const auto action = onChange_;
    lock.unlock();
    action();
}

bool FocusSecureInput::isOn() const {
    std::lock_guard lock(mutex_);
    return on_;
}

std::optional<int32_t> FocusSecureInput::ownerPID() const {
    std::lock_guard lock(mutex_);
    return owner_;
}

DesktopSecureInput::DesktopSecureInput(std::shared_ptr<SecureInput> passwordFields,
                                       std::shared_ptr<TerminalPrompts> terminals)
    : passwordFields_(std::move(passwordFields)), terminals_(std::move(terminals)) {}

void DesktopSecureInput::frontChanged(int32_t pid) {
    terminal_.reset();
    if (passwordFields_)
        passwordFields_->frontChanged(pid);
    if (terminals_)
        terminals_->frontChanged(pid);
}

bool DesktopSecureInput::isOn() const {
    if (passwordFields_ && passwordFields_->isOn()) {
        terminal_.reset();
        return true;
    }
    terminal_ = terminals_ ? terminals_->waitingTerminal() : std::nullopt;
    return terminal_.has_value();
}

std::optional<int32_t> DesktopSecureInput::ownerPID() const {
    if (passwordFields_ && passwordFields_->isOn())
        return passwordFields_->ownerPID();
    return terminal_;
}

}  // namespace orvanta

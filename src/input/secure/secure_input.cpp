#include "input/secure/secure_input.h"

#include <limits>

namespace orvanta {

std::optional<int32_t> validProcessID(int64_t pid) {
    if (pid < 1 || pid > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(pid);
}

void FocusSecureInput::focusChanged(const FocusChange& change) {
    std::lock_guard lock(mutex_);
    if (change.focused) {
        on_ = change.isPasswordField;
        owner_ = on_ ? validProcessID(change.pid) : std::nullopt;
    } else if (change.isPasswordField && on_) {
        // Focus left the password field; the next gain, if any, says where it went.
        on_ = false;
        owner_.reset();
    }
}

void FocusSecureInput::clear() {
    std::lock_guard lock(mutex_);
    on_ = false;
    owner_.reset();
}

bool FocusSecureInput::isOn() const {
    std::lock_guard lock(mutex_);
    return on_;
}

std::optional<int32_t> FocusSecureInput::ownerPID() const {
    std::lock_guard lock(mutex_);
    return owner_;
}

}  // namespace orvanta

// Focus changes as the accessibility bus reports them: any order of gains and losses, with any
// process number, must leave a state in which an owner is only ever a real process of a secure field.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "input/secure/secure_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orvanta::FocusSecureInput state;
    // Each report takes 9 bytes: flags, then the process number as the bus hands it.
    constexpr size_t kReport = 9;
    for (size_t at = 0; at + kReport <= size; at += kReport) {
        orvanta::FocusChange change;
        change.focused = (data[at] & 1) != 0;
        change.isPasswordField = (data[at] & 2) != 0;
        if ((data[at] & 4) != 0) {
            state.clear();
            continue;
        }
        std::memcpy(&change.pid, data + at + 1, sizeof change.pid);
        state.focusChanged(change);
        const auto owner = state.ownerPID();
        if (owner && (!state.isOn() || *owner < 1))
            __builtin_trap();
        // A gain always decides the state by itself.
        if (change.focused && state.isOn() != change.isPasswordField)
            __builtin_trap();
    }
    return 0;
}

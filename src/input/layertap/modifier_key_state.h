#pragma once
#include <cstdint>

namespace orvanta {

// The modifier keys held now, side by side, as the raw listener knows them.
struct HeldModifiers {
    uint64_t flags = 0;  // generic flags with their device bits
    uint64_t since = 0;  // CLOCK_MONOTONIC ns of the last change of `flags`
    bool operator==(const HeldModifiers&) const = default;
};

// A core grab tells which modifier bits are set, not which side's key set them, nor since when; the
// layer tap asks the listener's key state. Called on the layer tap's thread: implementations are
// thread-safe and never wait.
class ModifierKeyState {
public:
    virtual ~ModifierKeyState() = default;
    virtual HeldModifiers heldModifiers() const = 0;
};

}  // namespace orvanta

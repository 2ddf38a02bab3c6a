#pragma once
#include <cstdint>

#include "core/keys/key_event.h"
#include "core/keys/key_set.h"

namespace orvanta {

// The pill's own repeat filter: whether a key event repeats a key already down, so that a held key keeps
// one chip alive instead of adding chips.
struct PillRepeats {
    // Media keys by their type number, which stays below 32.
    class MediaKeySet {
    public:
        constexpr bool contains(MediaKey key) const { return (bits_ & bit(key)) != 0; }
        constexpr void insert(MediaKey key) { bits_ |= bit(key); }
        constexpr void erase(MediaKey key) { bits_ &= ~bit(key); }
        constexpr bool empty() const { return bits_ == 0; }
        constexpr bool operator==(const MediaKeySet&) const = default;

    private:
        static constexpr uint32_t bit(MediaKey key) { return uint32_t{1} << rawValue(key); }
        uint32_t bits_ = 0;
    };

    KeySet down;  // keys whose key-down was seen and which are still held
    MediaKeySet mediaDown;

    // `held`: the keys held once the event has been applied to the key state.
    bool isRepeat(const KeyEvent& event, const KeySet& held);
    void reset();

    bool operator==(const PillRepeats&) const = default;
};

}  // namespace orvanta

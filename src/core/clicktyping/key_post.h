#pragma once
#include <cstdint>
#include <variant>

#include "core/keys/key_event.h"

namespace orvanta {

// A key down or up of a virtual key code, with the raw event flags to set and the auto-repeat mark.
struct KeyCodePost {
    uint16_t code = 0;
    bool isDown = false;
    bool isRepeat = false;
    uint64_t flags = 0;
    bool operator==(const KeyCodePost&) const = default;
};

// A press or release of a media key.
struct MediaKeyPost {
    MediaKey key = MediaKey::soundUp;
    bool isDown = false;
    bool operator==(const MediaKeyPost&) const = default;
};

// Switch the caps-lock state. It has no key event of its own: the lock is flipped where it is kept.
struct CapsLockToggle {
    bool operator==(const CapsLockToggle&) const = default;
};

// One synthetic key request, typed on the person's behalf.
using KeyPost = std::variant<KeyCodePost, MediaKeyPost, CapsLockToggle>;

// What a board key posts.
struct KeyCodeTarget {
    uint16_t code = 0;
    bool operator==(const KeyCodeTarget&) const = default;
};

struct MediaKeyTarget {
    MediaKey key = MediaKey::soundUp;
    bool operator==(const MediaKeyTarget&) const = default;
};

struct CapsLockTarget {
    bool operator==(const CapsLockTarget&) const = default;
};

using KeyTarget = std::variant<KeyCodeTarget, MediaKeyTarget, CapsLockTarget>;

}  // namespace orvanta

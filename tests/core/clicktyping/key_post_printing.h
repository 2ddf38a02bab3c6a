#pragma once
#include <fmt/format.h>

#include <ostream>
#include <string>

#include "core/clicktyping/key_post.h"
#include "core/clicktyping/synthetic_event.h"

// Readable failure messages for requests and events.
namespace orvanta {

inline void PrintTo(const KeyCodePost& post, std::ostream* os) {
    *os << fmt::format("key {} {}{} flags {:#x}", post.code, post.isDown ? "down" : "up",
                       post.isRepeat ? " repeat" : "", post.flags);
}

inline void PrintTo(const MediaKeyPost& post, std::ostream* os) {
    *os << fmt::format("media {} {}", caseName(post.key), post.isDown ? "down" : "up");
}

inline void PrintTo(const CapsLockToggle&, std::ostream* os) {
    *os << "capsLockToggle";
}

inline void PrintTo(const SyntheticKeyEvent& event, std::ostream* os) {
    std::string units;
    for (char16_t u : event.text)
        units += fmt::format(" {:04X}", static_cast<unsigned>(u));
    *os << fmt::format("event key {} {}{} flags {:#x} text [{} ] userData {:#x}", event.code,
                       event.isDown ? "down" : "up", event.isRepeat ? " repeat" : "", event.flags, units,
                       event.userData);
}

inline void PrintTo(const SyntheticMediaEvent& event, std::ostream* os) {
    *os << fmt::format("event media {} {} userData {:#x}", caseName(event.key), event.isDown ? "down" : "up",
                       event.userData);
}

}  // namespace orvanta

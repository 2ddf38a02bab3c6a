#pragma once
#include <cstdint>
#include <optional>

namespace orvanta {

// The front application's accessibility watch, as the program's shell uses it: which process to
// follow, and whether the element with the keyboard focus there takes text.
class AppWatching {
public:
    virtual ~AppWatching() = default;
    // None stops watching.
    virtual void watch(std::optional<int32_t> pid) = 0;
    // Any thread.
    virtual bool isTextInputFocused() const = 0;
};

}  // namespace orvanta

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/legends/key_layout_data.h"

namespace orvanta {

// Which character a key types with no modifier on the layout the person has chosen, lower-cased, by the
// key's virtual key code. Answers are cached behind a lock, so any thread may ask; translation happens on
// the main thread only, and the cache is forgotten when the layout changes.
class KeyboardLayout final {
public:
    using Translate = std::function<std::optional<std::string>(uint16_t keyCode)>;
    // Runs the work on the main thread and waits for it (at once on the main thread).
    using OnMain = std::function<void(const std::function<void()>&)>;

    KeyboardLayout(Translate translate, OnMain onMain);

    // The layout's translation with no modifier and no dead-key processing, lower-cased; falls back to
    // what the key types on the US layout.
    static Translate translating(std::function<std::shared_ptr<const KeyLayoutData>()> layout);

    std::optional<std::string> character(uint16_t keyCode);
    // The layout changed.
    void invalidate();

private:
    Translate translate_;
    OnMain onMain_;
    std::mutex mutex_;
    std::unordered_map<uint16_t, std::string> cache_;
};

}  // namespace orvanta

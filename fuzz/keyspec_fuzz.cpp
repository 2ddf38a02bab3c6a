// The written form of key sequences comes from shortcut packs, sheet files and automation. Whatever
// it reads must write back as a text that reads again to the same canonical form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/combos/key_spec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto steps = orvanta::KeySpec::parse(text);
    if (!steps)
        return 0;
    if (steps->empty() || steps->size() > 2)
        __builtin_trap();
    std::string canonical = orvanta::KeySpec::format(*steps);
    auto again = orvanta::KeySpec::parse(canonical);
    if (!again)
        __builtin_trap();
    if (orvanta::KeySpec::format(*again) != canonical)
        __builtin_trap();
    // A canonical text names each key by its code or by one character, never both.
    for (const auto& step : *again)
        if (step.keyCode && step.character)
            __builtin_trap();
    return 0;
}

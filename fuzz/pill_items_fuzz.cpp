// The items `render pill` draws arrive on standard input: whatever reads has one item per entry, each
// with its own name, count and keycaps as written.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pill_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto items = orvanta::probe::readPillItems(text);
    if (!items) {
        return 0;
    }
    if (items->size() > text.size()) {
        __builtin_trap();
    }
    return 0;
}

// Layout ids come from stored settings and from the server's rules names: any text either names no
// layout or one whose id is an XKB id.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/xkb/xkb_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view id(reinterpret_cast<const char*>(data), size);
    const auto layout = orvanta::XkbLayout::fromID(id);
    if (layout && !layout->id().starts_with("xkb:")) {
        __builtin_trap();
    }
    return 0;
}

// Identifiers come from theme, layer, profile and sheet files: whatever parses must write back to
// text that parses to the same value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text/uuid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto uuid = orvanta::UUID::parse(text);
    if (!uuid) {
        return 0;
    }
    const std::string written = uuid->string();
    const auto reparsed = orvanta::UUID::parse(written);
    if (!reparsed || *reparsed != *uuid || written.size() != text.size()) {
        __builtin_trap();
    }
    return 0;
}

// Application preferences come from a user-defaults store that anything may have written, and keep
// what they do not understand. Whatever reads must write back, and read again as the same value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/settings/app_preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = orvanta::JSONValue::parse(text);
    if (!value) {
        return 0;
    }
    const auto preferences = orvanta::appPreferencesFromJSON(*value);
    if (!preferences) {
        return 0;
    }
    const auto written = orvanta::toJSON(*preferences).write(orvanta::JSONStyle::compact);
    if (!written) {
        __builtin_trap();
    }
    const auto reparsed = orvanta::JSONValue::parse(*written);
    if (!reparsed) {
        __builtin_trap();
    }
    const auto again = orvanta::appPreferencesFromJSON(*reparsed);
    if (!again || *again != *preferences) {
        __builtin_trap();
    }
    return 0;
}

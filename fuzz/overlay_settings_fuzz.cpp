// Overlay settings come from a user-defaults store that anything may have written. Whatever reads
// must write back, read again as the same value, and never hand the board a size out of range.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/settings/overlay_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = orvanta::JSONValue::parse(text);
    if (!value) {
        return 0;
    }
    const auto settings = orvanta::overlaySettingsFromJSON(*value);
    if (!settings) {
        return 0;
    }
    for (orvanta::OverlayMode mode : orvanta::allOverlayModes()) {
        const double unit = settings->boardUnit(mode);
        if (!(unit >= orvanta::OverlaySettings::unitRange.lower &&
              unit <= orvanta::OverlaySettings::unitRange.upper)) {
            __builtin_trap();
        }
    }
    const auto written = orvanta::toJSON(*settings).write(orvanta::JSONStyle::compact);
    if (!written) {
        __builtin_trap();
    }
    const auto reparsed = orvanta::JSONValue::parse(*written);
    if (!reparsed) {
        __builtin_trap();
    }
    const auto again = orvanta::overlaySettingsFromJSON(*reparsed);
    if (!again || *again != *settings) {
        __builtin_trap();
    }
    return 0;
}

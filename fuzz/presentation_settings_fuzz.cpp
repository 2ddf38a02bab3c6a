// Presentation settings come from a user-defaults store that anything may have written. Reading
// never fails; what it gives must write back and read again as the same value, with the spotlight
// and volume inside their offered values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/settings/presentation_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = orvanta::JSONValue::parse(text);
    if (!value) {
        return 0;
    }
    const orvanta::PresentationSettings settings = orvanta::presentationSettingsFromJSON(*value);
    const auto& radii = orvanta::MouseSettings::radiusChoices;
    const auto& dims = orvanta::MouseSettings::dimChoices;
    const double volume = settings.sounds.volume();
    if (std::find(radii.begin(), radii.end(), settings.mouse.spotlightRadius()) == radii.end() ||
        std::find(dims.begin(), dims.end(), settings.mouse.spotlightDim()) == dims.end() ||
        !(volume >= 0 && volume <= 1)) {
        __builtin_trap();
    }
    const auto written = orvanta::toJSON(settings).write(orvanta::JSONStyle::compact);
    if (!written) {
        __builtin_trap();
    }
    const auto reparsed = orvanta::JSONValue::parse(*written);
    if (!reparsed || orvanta::presentationSettingsFromJSON(*reparsed) != settings) {
        __builtin_trap();
    }
    return 0;
}

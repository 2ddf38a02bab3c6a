#include "core/pill/pill_settings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/json/json_object_reader.h"

namespace orvanta {
namespace {

constexpr std::array<PillFilter, 3> filters{PillFilter::everything, PillFilter::shortcutsOnly,
                                            PillFilter::shortcutsAndSpecialKeys};
constexpr std::array<std::string_view, 3> filterNames{"everything", "shortcutsOnly",
                                                      "shortcutsAndSpecialKeys"};

double clampFinite(double value, PillSettings::Range range, double fallback) {
    if (!std::isfinite(value))
        return fallback;
    return std::min(std::max(value, range.lower), range.upper);
}

}  // namespace

std::string_view rawValue(PillFilter filter) {
    return filterNames[static_cast<std::size_t>(filter)];
}

std::optional<PillFilter> pillFilterFromRawValue(std::string_view text) {
    for (std::size_t i = 0; i < filterNames.size(); ++i)
        if (filterNames[i] == text)
            return filters[i];
    return std::nullopt;
}

std::span<const PillFilter, 3> allPillFilters() {
    return filters;
}

PillSettings::PillSettings(PillFilter filter, int64_t historyLength, double fadeAfter, double scale)
    : filter(filter) {
    setHistoryLength(historyLength);
    setFadeAfter(fadeAfter);
    setScale(scale);
}

void PillSettings::setHistoryLength(int64_t value) {
    historyLength_ = std::min(std::max(value, historyRange.lower), historyRange.upper);
}

void PillSettings::setFadeAfter(double value) {
    fadeAfter_ = clampFinite(value, fadeRange, 2.5);
}

void PillSettings::setScale(double value) {
    scale_ = clampFinite(value, scaleRange, 1.0);
}

JSONValue toJSON(const PillSettings& settings) {
    JSONObject object = settings.extras;
    object.emplace("filter", JSONValue(rawValue(settings.filter)));
    object.emplace("historyLength", JSONValue(settings.historyLength()));
    object.emplace("fadeAfter", JSONValue(settings.fadeAfter()));
    object.emplace("scale", JSONValue(settings.scale()));
    return JSONValue(std::move(object));
}

std::expected<PillSettings, DecodeError> pillSettingsFromJSON(const JSONValue& json) {
    if (!json.isObject())
        return std::unexpected(
            DecodeError{DecodeError::Kind::typeMismatch, "", "pill settings are not an object"});
    JSONObjectReader reader(json);
    PillSettings settings;
    if (const std::string* filter = reader.text("filter"))
        settings.filter = pillFilterFromRawValue(*filter).value_or(PillFilter::everything);
    if (const JSONValue* length = reader.member("historyLength"); length && length->asNumber()) {
        // Only a whole number counts; 3.5 or "3" keep the default.
        if (auto whole = length->asNumber()->int64())
            settings.setHistoryLength(*whole);
        else if (length->asNumber()->uint64())
            settings.setHistoryLength(PillSettings::historyRange.upper);
    }
    if (const JSONValue* fade = reader.member("fadeAfter"); fade && fade->asNumber())
        settings.setFadeAfter(fade->asNumber()->value());
    if (const JSONValue* scale = reader.member("scale"); scale && scale->asNumber())
        settings.setScale(scale->asNumber()->value());
    settings.extras = reader.extras();
    return settings;
}

}  // namespace orvanta

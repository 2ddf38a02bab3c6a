#include "core/faces/cheatsheet_settings.h"
#include "core/json/json_object_reader.h"

#include <algorithm>
#include <cmath>

namespace orvanta {

std::span<const FillMode, 3> allFillModes() {
    static constexpr std::array<FillMode, 3> modes{FillMode::visible, FillMode::dimmed, FillMode::blank};
    return modes;
}

std::string_view rawValue(FillMode mode) {
    switch (mode) {
        case FillMode::visible:
            return "visible";
        case FillMode::dimmed:
            return "dimmed";
        case FillMode::blank:
            return "blank";
    }
    return "dimmed";
}

std::optional<FillMode> fillModeFromRawValue(std::string_view text) {
    for (FillMode mode : allFillModes())
        if (rawValue(mode) == text)
            return mode;
    return std::nullopt;
}

std::span<const OptionHold, 2> allOptionHolds() {
    static constexpr std::array<OptionHold, 2> holds{OptionHold::characters, OptionHold::shortcuts};
    return holds;
}

std::string_view rawValue(OptionHold hold) {
    switch (hold) {
        case OptionHold::characters:
            return "characters";
        case OptionHold::shortcuts:
            return "shortcuts";
    }
    return "characters";
}

std::optional<OptionHold> optionHoldFromRawValue(std::string_view text) {
    for (OptionHold hold : allOptionHolds())
        if (rawValue(hold) == text)
            return hold;
    return std::nullopt;
}

double CheatsheetSettings::snappedHoldDelay(double seconds) {
    if (!std::isfinite(seconds))
        return defaultHoldDelay;
    // Far from the offered range every distance rounds to the same double, and the first delay would
    // win the tie; brought to the range's end first, a huge value still snaps to the longest delay.
    const double value = std::clamp(seconds, holdDelays.front(), holdDelays.back());
    double best = holdDelays.front();
    for (double offered : holdDelays)
        if (std::abs(offered - value) < std::abs(best - value))
            best = offered;
    return best;
}

CheatsheetSettings::CheatsheetSettings(FillMode fill, OptionHold optionHold, double holdDelay)
    : fill(fill), optionHold(optionHold), holdDelay_(snappedHoldDelay(holdDelay)) {}

JSONValue toJSON(const CheatsheetSettings& settings) {
    JSONObject object = settings.extras;
    object.emplace("fill", JSONValue(rawValue(settings.fill)));
    object.emplace("optionHold", JSONValue(rawValue(settings.optionHold)));
    object.emplace("holdDelay", JSONValue(settings.holdDelay()));
    return JSONValue(std::move(object));
}

std::expected<CheatsheetSettings, DecodeError> cheatsheetSettingsFromJSON(const JSONValue& json) {
    if (!json.isObject())
        return std::unexpected(
            DecodeError{DecodeError::Kind::typeMismatch, {}, "Expected an object of cheatsheet settings"});
    JSONObjectReader reader(json);
    CheatsheetSettings settings;
    settings.fill = reader.choice("fill", FillMode::dimmed, std::span<const FillMode>(allFillModes()));
    settings.optionHold =
        reader.choice("optionHold", OptionHold::characters, std::span<const OptionHold>(allOptionHolds()));
    settings.setHoldDelay(reader.number("holdDelay", CheatsheetSettings::defaultHoldDelay));
    settings.extras = reader.extras();
    return settings;
}

}  // namespace orvanta

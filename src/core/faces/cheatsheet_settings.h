#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta {

// How caps without a label on the current face are drawn.
enum class FillMode : uint8_t { visible, dimmed, blank };

std::span<const FillMode, 3> allFillModes();
// "visible", "dimmed", "blank": the stored form.
std::string_view rawValue(FillMode mode);
std::optional<FillMode> fillModeFromRawValue(std::string_view text);

// What holding the level-three key (AltGr, with or without shift) shows: the board's own legends, which
// then show level three, or the cheatsheet of the option set. Alt itself types nothing and always shows
// its cheatsheet.
enum class OptionHold : uint8_t { characters, shortcuts };

std::span<const OptionHold, 2> allOptionHolds();
// "characters", "shortcuts": the stored form.
std::string_view rawValue(OptionHold hold);
std::optional<OptionHold> optionHoldFromRawValue(std::string_view text);

// When and how cheatsheet faces appear. The hold delay is private so that every way of setting it
// snaps it to one of the offered delays.
class CheatsheetSettings {
public:
    static constexpr std::array<double, 4> holdDelays{0.2, 0.4, 0.6, 0.8};
    static constexpr double defaultHoldDelay = 0.4;

    // The offered delay nearest to seconds; an exact tie keeps the smaller, and anything that is not a
    // finite number gives the default.
    static double snappedHoldDelay(double seconds);

    CheatsheetSettings() = default;
    CheatsheetSettings(FillMode fill, OptionHold optionHold, double holdDelay);

    FillMode fill = FillMode::dimmed;
    OptionHold optionHold = OptionHold::characters;
    // Members a newer version wrote that this one does not know, written back as they were.
    JSONObject extras;

    // Seconds a modifier set must be held before its cheatsheet shows.
    double holdDelay() const { return holdDelay_; }
    void setHoldDelay(double seconds) { holdDelay_ = snappedHoldDelay(seconds); }

    bool operator==(const CheatsheetSettings&) const = default;

private:
    double holdDelay_ = defaultHoldDelay;
};

// {"fill": "dimmed", "optionHold": "characters", "holdDelay": 0.4}. Each member is read by itself and
// falls back to its default when missing or unreadable; only a value that is not an object fails.
JSONValue toJSON(const CheatsheetSettings& settings);
std::expected<CheatsheetSettings, DecodeError> cheatsheetSettingsFromJSON(const JSONValue& json);

}  // namespace orvanta

#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/faces/cheatsheet_settings.h"
#include "core/geometry/keyboard_model.h"
#include "core/json/json_value.h"
#include "core/pill/pill_settings.h"

namespace orvanta {

// The physical standard the person picked for the drawn keyboard; automatic leaves it to the code
// that builds the geometry.
enum class StandardChoice : uint8_t { automatic, ansi, iso, jis };

std::span<const StandardChoice, 4> allStandardChoices();
// "automatic", "ansi", "iso", "jis": the stored form.
std::string_view rawValue(StandardChoice choice);
std::optional<StandardChoice> standardChoiceFromRawValue(std::string_view text);

// Which surfaces the overlay shows.
enum class OverlayMode : uint8_t { keyboard, pill, both };

std::span<const OverlayMode, 3> allOverlayModes();
// "keyboard", "pill", "both": the stored form.
std::string_view rawValue(OverlayMode mode);
std::optional<OverlayMode> overlayModeFromRawValue(std::string_view text);

// Where a surface sits on one display, as fractions of that display's visible frame: the surface's
// horizontal centre from the frame's left edge, and its bottom edge from the frame's bottom.
struct DisplayPosition {
    double centreX = 0;
    double bottomY = 0;
    bool operator==(const DisplayPosition&) const = default;
};

// Display ids are opaque keys chosen by the overlay windows.
using DisplayPositions = std::map<std::string, DisplayPosition, std::less<>>;

// Where one surface sits on each display, and the display it was last on.
struct SurfaceLayout {
    DisplayPositions positions;
    std::optional<std::string> lastDisplay;
    JSONObject extras;  // members this version does not read, written back as they were
    bool operator==(const SurfaceLayout&) const = default;
};

// What the person chose about the overlay itself. Its users take the whole value, change one field
// and hand it back to the store.
struct OverlaySettings {
    static constexpr std::string_view defaultsKey = "overlay.v1";
    static constexpr std::string_view defaultThemeID = "space-black";
    static constexpr double defaultUnit = 38;
    // The key sizes the board can be drawn at. The reader keeps a stored size as it is, so a value
    // outside this range (or a corrupt one) can sit in `unit` and `bothUnit`; boardUnit() is the
    // only way a size reaches a renderer, and it clamps.
    static constexpr ClosedRange unitRange{26, 64};
    // The idle fades the settings offer, "never" first; the reader keeps no other value.
    static constexpr std::array<std::optional<double>, 5> idleFadeChoices{std::nullopt, 3.0, 5.0, 10.0, 30.0};

    bool visible = true;
    std::optional<KeyboardModel> model;  // none: the application picks the model
    StandardChoice standard = StandardChoice::automatic;
    std::string themeID = std::string(defaultThemeID);  // not checked against the installed themes
    double unit = defaultUnit;                          // keyboard mode, as stored
    DisplayPositions positions;                         // keyboard mode
    std::optional<std::string> lastDisplay;             // keyboard mode
    OverlayMode mode = OverlayMode::both;
    PillSettings pill;
    SurfaceLayout pillLayout;  // one layout for every mode
    SurfaceLayout bothLayout;
    double bothUnit = defaultUnit;  // both mode, as stored
    CheatsheetSettings cheatsheets;
    bool followsActiveDisplay = false;
    std::optional<double> idleFadeSeconds;  // none: never fades
    // Members a newer version wrote that this one does not know, written back as they were.
    JSONObject extras;

    // positions and lastDisplay as one layout.
    SurfaceLayout keyboardLayout() const;
    void setKeyboardLayout(SurfaceLayout layout);

    // Both mode has a place and size of its own; keyboard and pill mode share the keyboard ones.
    SurfaceLayout boardLayout(OverlayMode in) const;
    void setBoardLayout(SurfaceLayout layout, OverlayMode in);
    // The key size to draw the board at in a mode, always inside unitRange.
    double boardUnit(OverlayMode in) const;
    // Stores the size clamped, as every code path that sets a size must.
    void setBoardUnit(double unit, OverlayMode in);

    // Into unitRange; anything that is not a finite number gives defaultUnit.
    static double clampedUnit(double unit);

    bool operator==(const OverlaySettings&) const = default;
};

// {"centreX": number, "bottomY": number}; reading needs both as numbers, and fails otherwise.
JSONValue toJSON(const DisplayPosition& position);
std::expected<DisplayPosition, DecodeError> displayPositionFromJSON(const JSONValue& json);

// {"positions": {id: position...}, "lastDisplay": id}, "lastDisplay" left out when none. Reading fails
// only on a value that is not an object: a positions map with any entry that is not a position reads
// as empty as a whole, and a missing or non-text "lastDisplay" as none.
JSONValue toJSON(const SurfaceLayout& layout);
std::expected<SurfaceLayout, DecodeError> surfaceLayoutFromJSON(const JSONValue& json);

// extras first, then every field under its own name; "model", "lastDisplay" and "idleFadeSeconds" are left
// out when none. Writing a non-finite unit fails when the tree is written as text.
JSONValue toJSON(const OverlaySettings& settings);
// Fails only on a value that is not an object. Every member falls back to its default on its own and
// nothing is reported; keys that are not fields are kept in extras. A missing "bothLayout" or "bothUnit"
// takes the keyboard mode's value, so settings from before both mode keep the board where it was.
std::expected<OverlaySettings, DecodeError> overlaySettingsFromJSON(const JSONValue& json);

}  // namespace orvanta

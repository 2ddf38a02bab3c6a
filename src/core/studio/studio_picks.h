#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/keys/key_id.h"
#include "core/theme/fill.h"
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// The flat colours picked in the Studio, kept in a theme under the top-level key "studio" so that a
// reopened theme shows the very colours that were picked and a later change of profile can shape the
// caps again from them. The theme reader keeps the part among the unknown top-level keys.
struct StudioPicks {
    std::optional<ThemeColor> letters;
    std::optional<ThemeColor> modifiers;
    std::optional<ThemeColor> accent;
    std::map<KeyID, ThemeColor> keys;

    // The key of the part in a theme's top-level object.
    static constexpr std::string_view partKey = "studio";

    // Reads a "studio" part; whatever cannot be read is simply absent, so reading never fails.
    static StudioPicks fromPart(const std::optional<JSONValue>& part);
    // The part for these picks: nothing when they are empty; otherwise only the four known members.
    std::optional<JSONValue> part() const;
    // The "keys" member: one array of key names per colour text, keys in their fixed order.
    static JSONValue keysPart(const std::map<KeyID, ThemeColor>& keys);
    // "#RRGGBB" with "AA" only when not opaque, as in a theme file; a channel that is not finite counts
    // as 0.
    static std::string hex(const ThemeColor& colour);
    // The flat colour a cap paint was shaped from by studioCapFill, or nothing when the paint is not
    // one of its shapes.
    static std::optional<ThemeColor> unshaped(const Fill& fill);

    bool isEmpty() const { return !letters && !modifiers && !accent && keys.empty(); }
    bool operator==(const StudioPicks&) const = default;
};

// What a draft knows of the picks behind its base theme.
struct StudioBasePicks {
    // The cap colours to start from: the saved picks when they still agree with the caps, else the
    // colour found again from the paint, else the paint's first colour.
    ThemeColor letters;
    ThemeColor modifiers;
    ThemeColor accent;
    // The flat colour behind each per-key cap override that can be traced to one.
    std::map<KeyID, ThemeColor> keys;
    // The saved picks that still agree with the theme's caps.
    StudioPicks saved;
    bool operator==(const StudioBasePicks&) const = default;
};

// The cap paint of a profile picked in one colour: solid for flat and low caps (and for any colour that
// is not opaque), a two-stop blend 8 % toward white at the top and at 96 % at the bottom for oem, a
// radial dish from 12 % toward white for sa. A channel that is not finite counts as 0.
Fill studioCapFill(CapProfile profile, const ThemeColor& colour);
// The picks of a theme, checked against its caps.
StudioBasePicks studioBasePicks(const Theme& theme);

}  // namespace orvanta

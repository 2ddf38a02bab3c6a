#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/json/json_value.h"
#include "core/keys/key_id.h"
#include "core/studio/last_answer.h"
#include "core/studio/studio_edits.h"
#include "core/studio/studio_picks.h"
#include "core/studio/uniform_random.h"
#include "core/theme/fill.h"
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// A theme being made in the Studio: the base it started from, which edits never change, and every
// choice made beside it. build() turns it into a finished theme on demand. A plain value; the costly
// parts of a build are remembered in one-answer memos shared by every thread, so drafts may be built
// anywhere (the stage on the main thread, thumbnails on a rendering queue).
class StudioDraft {
public:
    using BasePicks = StudioBasePicks;

    // The whole input of the per-key overrides.
    struct KeyColoursQuestion {
        std::map<KeyID, KeyOverride> base;
        std::set<KeyID> cleared;
        // The profile was chosen in this draft, so cap paints traced to a picked colour are shaped again.
        bool reshapes = false;
        CapProfile profile = CapProfile::oem;
        std::map<KeyID, ThemeColor> basePicks;
        std::map<KeyID, ColourOverride> picks;

        std::map<KeyID, KeyOverride> overrides() const;
        bool operator==(const KeyColoursQuestion&) const = default;
    };

    // The plate is not part of the question: inks are derived only for an opaque accent, whose cap paint
    // is opaque too and so shows the same over any plate.
    struct AccentInkQuestion {
        ThemeColor accent;
        ThemeColor legend;
        Fill cap;
        bool operator==(const AccentInkQuestion&) const = default;
    };

    // The inks that follow an accent pick: the accent keys' legend, the cheatsheet's tint and label.
    struct AccentInk {
        ThemeColor legend;
        ThemeColor tint;
        ThemeColor label;
        bool operator==(const AccentInk&) const = default;
    };

    // The press accent when the picked accent is not opaque.
    static constexpr ThemeColor fallbackAccent{91 / 255.0, 140 / 255.0, 1, 1};
    static constexpr std::string_view picksKey = StudioPicks::partKey;
    // No cap paint, no legend, no kept keys: where a key without an override starts.
    static const KeyOverride& noOverride();

    // The memos of the build, one stored answer each, for the life of the process.
    static LastAnswer<AccentInkQuestion, AccentInk>& lastAccentInk();
    static LastAnswer<KeyColoursQuestion, std::map<KeyID, KeyOverride>>& lastKeyColours();
    static LastAnswer<std::string, std::string>& lastName();
    static LastAnswer<StudioPicks, std::optional<JSONValue>>& lastPicksPart();

    // A new theme made from `base`, to be saved under `id`.
    StudioDraft(Theme base, std::string id, std::string name);
    // An own theme opened again: its own id and name.
    static StudioDraft reopening(const Theme& theme);

    // The cap paint for one picked colour, and the picks of a theme checked against its caps.
    static Fill capFill(CapProfile profile, const ThemeColor& colour) {
        return studioCapFill(profile, colour);
    }
    static BasePicks picks(const Theme& theme) { return studioBasePicks(theme); }

    // The id the built theme gets.
    std::string id;
    // The name as typed; cleaned only when built.
    std::string name;

    const Theme& base() const { return base_; }
    // Setting the base reads its picks again.
    void setBase(Theme base);

    // The whole-theme choices; an absent one keeps the base's value.
    StudioEdits edits;
    // Cap and legend colours painted on single keys.
    std::map<KeyID, ColourOverride> keyColours;
    // Keys whose overrides in the base are dropped.
    std::set<KeyID> clearedKeys;
    // The name when the draft was made, to tell whether it was changed.
    std::string startingName;
    // The built theme drops the base's overrides filed under key names the program does not know.
    bool clearsUnknownKeyColours = false;

    const BasePicks& basePicks() const { return basePicks_; }

    bool isEdited() const;
    // The name of the theme this one is "based on", if any.
    std::optional<std::string> basedOnName() const;
    // The line under the name: "based on Space Black", "edited, based on …", "your own theme", "edited".
    std::string status() const;

    struct PickedColours {
        ThemeColor letters;
        ThemeColor modifiers;
        ThemeColor accent;
        bool operator==(const PickedColours&) const = default;
    };
    // The colours the tray's wells show.
    PickedColours pickedColours() const;
    // The picked accent when opaque, else fallbackAccent: the colour of the press effects.
    ThemeColor pressAccent() const;

    // The finished theme.
    Theme build() const;

    // Replaces every choice by a random legible look (SurpriseTheme::make), drops every per-key colour
    // and clears every per-key override of the base.
    void surprise(UniformRandom& random);

    bool operator==(const StudioDraft&) const = default;

private:
    void writePicks(Theme& theme, const std::optional<PickedColours>& shapedCaps) const;

    Theme base_;
    BasePicks basePicks_;
};

}  // namespace orvanta

#include "core/studio/studio_draft.h"

#include <utility>

#include "core/catalogue/built_in_themes.h"
#include "core/studio/legibility.h"
#include "core/studio/studio_palettes.h"
#include "core/studio/surprise_theme.h"
#include "core/theme/theme_limits.h"

namespace orvanta {

namespace {

constexpr std::string_view untitledName = "Untitled";
constexpr std::string_view customFamily = "Custom";
// 1 + (−0.55) in doubles: the side of a cap at 45 % of its modifier colour.
constexpr double sideShade = -0.55;
constexpr double accentTintShade = 0.82;
constexpr double pressGlowRadius = 16;
constexpr std::int64_t plainWeight = 400;
constexpr std::int64_t boldWeight = 600;

bool isOpaque(const ThemeColor& colour) {
    return colour.a >= 1;
}

StudioDraft::AccentInk workOutAccentInk(const StudioDraft::AccentInkQuestion& question, const Theme& theme) {
    const std::vector<ThemeColor> surfaces = Legibility::span(question.cap, Legibility::plateSpan(theme));
    const ThemeColor ink = StudioPalettes::onText(question.accent);
    StudioDraft::AccentInk answer;
    answer.legend =
        StudioPalettes::workedOutReadable(ink, question.legend, surfaces, Legibility::legendMinimum);
    answer.tint = StudioPalettes::shade(question.accent, accentTintShade);
    answer.label = StudioPalettes::workedOutReadable(question.accent, question.legend, {answer.tint},
                                                     Legibility::cheatMinimum);
    return answer;
}

// Sets the accent legend and the cheatsheet colours from an opaque accent pick, once the caps, legends
// and plate of the theme are final.
void deriveAccentInk(const ThemeColor& accent, Theme& theme) {
    const StudioDraft::AccentInkQuestion question{accent, theme.legends.alpha, theme.caps.accent};
    const StudioDraft::AccentInk ink = StudioDraft::lastAccentInk().answer(
        question,
        [&theme](const StudioDraft::AccentInkQuestion& asked) { return workOutAccentInk(asked, theme); });
    theme.legends.accent = ink.legend;
    theme.cheatsheet.fill = Fill::solid(ink.tint);
    theme.cheatsheet.label = ink.label;
}

void applyPress(PressChoice choice, const ThemeColor& legend, const ThemeColor& accent, PressStyle& press) {
    switch (choice) {
        case PressChoice::sink:
            press.effect = PressEffect::sink;
            press.fill = Fill::solid({0, 0, 0, 36 / 255.0});
            press.legend = legend;
            press.glow.reset();
            return;
        case PressChoice::glow:
            press.effect = PressEffect::glow;
            press.fill = Fill::solid({1, 1, 1, 41 / 255.0});
            press.legend = legend;
            press.glow = Shadow{accent, pressGlowRadius, 0, 0, {}};
            return;
        case PressChoice::flash:
            press.effect = PressEffect::flash;
            press.fill = Fill::solid(accent);
            press.legend = StudioPalettes::onText(accent);
            press.glow.reset();
            return;
        case PressChoice::inkOnly:
            press.effect = PressEffect::inkOnly;
            press.fill = Fill::solid({0, 0, 0, 0});
            press.legend = accent;
            press.glow.reset();
            return;
    }
}

}  // namespace

std::map<KeyID, KeyOverride> StudioDraft::KeyColoursQuestion::overrides() const {
    std::map<KeyID, KeyOverride> result = base;
    for (KeyID key : cleared) {
        result.erase(key);
    }
    // Consecutive keys painted alike share one shaping.
    std::optional<std::pair<ThemeColor, Fill>> lastShaped;
    const auto shaped = [&](const ThemeColor& colour) -> const Fill& {
        if (!lastShaped || !(lastShaped->first == colour)) {
            lastShaped.emplace(colour, capFill(profile, colour));
        }
        return lastShaped->second;
    };
    if (reshapes) {
        for (const auto& [key, colour] : basePicks) {
            if (auto pick = picks.find(key); pick != picks.end() && pick->second.cap) {
                continue;
            }
            if (auto found = result.find(key); found != result.end() && found->second.cap) {
                found->second.cap = shaped(colour);
            }
        }
    }
    for (const auto& [key, pick] : picks) {
        if (!pick.cap && !pick.legend) {
            continue;
        }
        auto found = result.find(key);
        KeyOverride next = found != result.end() ? found->second : noOverride();
        if (pick.cap) {
            next.cap = shaped(*pick.cap);
        }
        if (pick.legend) {
            next.legend = *pick.legend;
        }
        result.insert_or_assign(key, std::move(next));
    }
    return result;
}

const KeyOverride& StudioDraft::noOverride() {
    static const KeyOverride none;
    return none;
}

LastAnswer<StudioDraft::AccentInkQuestion, StudioDraft::AccentInk>& StudioDraft::lastAccentInk() {
    static LastAnswer<AccentInkQuestion, AccentInk> memo;
    return memo;
}

LastAnswer<StudioDraft::KeyColoursQuestion, std::map<KeyID, KeyOverride>>& StudioDraft::lastKeyColours() {
    static LastAnswer<KeyColoursQuestion, std::map<KeyID, KeyOverride>> memo;
    return memo;
}

LastAnswer<std::string, std::string>& StudioDraft::lastName() {
    static LastAnswer<std::string, std::string> memo;
    return memo;
}

LastAnswer<StudioPicks, std::optional<JSONValue>>& StudioDraft::lastPicksPart() {
    static LastAnswer<StudioPicks, std::optional<JSONValue>> memo;
    return memo;
}

StudioDraft::StudioDraft(Theme base, std::string id, std::string name)
    : id(std::move(id)),
      name(std::move(name)),
      startingName(this->name),
      base_(std::move(base)),
      basePicks_(picks(base_)) {}

StudioDraft StudioDraft::reopening(const Theme& theme) {
    return StudioDraft(theme, theme.id, theme.name);
}

void StudioDraft::setBase(Theme base) {
    base_ = std::move(base);
    basePicks_ = picks(base_);
}

bool StudioDraft::isEdited() const {
    return !edits.isEmpty() || !keyColours.empty() || !clearedKeys.empty() || name != startingName ||
           clearsUnknownKeyColours;
}

std::optional<std::string> StudioDraft::basedOnName() const {
    if (id != base_.id) {
        const std::string& origin = base_.basedOn ? *base_.basedOn : base_.id;
        if (const Theme* builtIn = BuiltInThemes::theme(origin)) {
            return builtIn->name;
        }
        return base_.name;
    }
    if (base_.basedOn) {
        if (const Theme* builtIn = BuiltInThemes::theme(*base_.basedOn)) {
            return builtIn->name;
        }
    }
    return std::nullopt;
}

std::string StudioDraft::status() const {
    const bool edited = isEdited();
    if (auto origin = basedOnName()) {
        return (edited ? "edited, based on " : "based on ") + *origin;
    }
    return edited ? "edited" : "your own theme";
}

StudioDraft::PickedColours StudioDraft::pickedColours() const {
    return {edits.letters().value_or(basePicks_.letters), edits.modifiers().value_or(basePicks_.modifiers),
            edits.accent().value_or(basePicks_.accent)};
}

ThemeColor StudioDraft::pressAccent() const {
    const ThemeColor accent = edits.accent().value_or(basePicks_.accent);
    return isOpaque(accent) ? accent : fallbackAccent;
}

Theme StudioDraft::build() const {
    Theme theme = base_;
    const StudioEdits& e = edits;

    // 1-2: the picked colours and the cap paints shaped from them.
    const PickedColours picked = pickedColours();
    const CapProfile profile = e.profile().value_or(base_.caps.profile);
    theme.caps.profile = profile;
    const bool reshaped = e.profile() || e.letters() || e.modifiers() || e.accent();
    if (reshaped) {
        theme.caps.alpha = capFill(profile, picked.letters);
        theme.caps.modifier = capFill(profile, picked.modifiers);
        theme.caps.accent = capFill(profile, picked.accent);
    }
    // 3-4: side colour and cap shape; explicit lengths win.
    if (e.profile() || e.modifiers()) {
        if (isOpaque(picked.modifiers)) {
            theme.caps.side = StudioPalettes::shade(picked.modifiers, sideShade);
        }
        if (e.profile()) {
            const auto& shapes = StudioPalettes::profileShapes();
            if (auto shape = shapes.find(profile); shape != shapes.end()) {
                theme.caps.depth = shape->second.depth;
                theme.caps.radius = shape->second.corners;
            }
        }
    }
    if (e.corners()) {
        theme.caps.radius = *e.corners();
    }
    if (e.depth()) {
        theme.caps.depth = *e.depth();
    }
    // 5-8: legends.
    if (e.modifiers() && isOpaque(*e.modifiers())) {
        theme.legends.modifier = StudioPalettes::onText(*e.modifiers());
    }
    if (e.legend()) {
        theme.legends.alpha = *e.legend();
        if (!e.modifiers()) {
            theme.legends.modifier = *e.legend();
        }
    }
    const ThemeColor legend = e.legend().value_or(base_.legends.alpha);
    if (e.font()) {
        auto [font, family] = e.font()->face();
        theme.legends.font = font;
        theme.legends.family = std::move(family);
        const LegendSizes sizes = StudioPalettes::sizes(*e.font());
        theme.legends.size = sizes.size;
        theme.legends.modifierSize = sizes.modifierSize;
        const bool plainFace = font == LegendFont::pixel || font == LegendFont::handwritten;
        theme.legends.weight = plainFace && e.font()->namedFont() ? plainWeight : boldWeight;
    }
    if (e.legendSize()) {
        theme.legends.size = *e.legendSize();
    }
    if (e.placement()) {
        theme.legends.placement = *e.placement();
    }
    // 9-11: press.
    const ThemeColor pressColour = pressAccent();
    if (e.press()) {
        applyPress(*e.press(), legend, pressColour, theme.press);
    }
    if (e.fadeMs()) {
        theme.press.fadeMs = *e.fadeMs();
    }
    // 12-13: the case; the base's radius, frame, grid, corners and kept keys stay.
    if (e.caseChoice()) {
        PlateStyle plate = StudioPalettes::plate(*e.caseChoice());
        theme.plate.fill = std::move(plate.fill);
        theme.plate.material = plate.material;
        theme.plate.padding = plate.padding;
        theme.plate.shadow = std::move(plate.shadow);
    }
    if (e.caseCorners()) {
        theme.plate.radius = *e.caseCorners();
        theme.plate.corners.reset();
    }
    // 14-15: backlight, pill, sound.
    if (e.light()) {
        theme.backlight.mode = *e.light();
    }
    if (e.lightColour()) {
        theme.backlight.colour = *e.lightColour();
        if (!e.light() && base_.backlight.mode == BacklightMode::off) {
            theme.backlight.mode = BacklightMode::underglow;
        }
    }
    if (e.pill()) {
        theme.pill = *e.pill();
    }
    if (e.sound()) {
        theme.sound = *e.sound();
    }
    // 16: the inks that follow an accent pick.
    if (e.accent() && isOpaque(*e.accent())) {
        deriveAccentInk(*e.accent(), theme);
    }
    // 17: per-key overrides.
    const KeyColoursQuestion keyQuestion{base_.overrides, clearedKeys,     e.profile().has_value(),
                                         profile,         basePicks_.keys, keyColours};
    theme.overrides =
        lastKeyColours().answer(keyQuestion, [](const KeyColoursQuestion& q) { return q.overrides(); });
    if (clearsUnknownKeyColours) {
        theme.unknownOverrides.clear();
    }
    // 18: the picks, with the accent as picked (not the press fallback).
    writePicks(theme, reshaped ? std::optional(picked) : std::nullopt);
    // 19: identity.
    theme.id = id;
    std::string cleaned = lastName().answer(name, [](const std::string& typed) {
        return ThemeLimits::cleanName(typed, ThemeLimits::maxNameLength);
    });
    theme.name = cleaned.empty() ? std::string(untitledName) : std::move(cleaned);
    theme.family = std::string(customFamily);
    if (id == base_.id) {
        theme.basedOn = base_.basedOn;
    } else {
        theme.basedOn = base_.basedOn ? base_.basedOn : std::optional(base_.id);
    }
    return theme;
}

void StudioDraft::writePicks(Theme& theme, const std::optional<PickedColours>& shapedCaps) const {
    const StudioPicks& saved = basePicks_.saved;
    if (!shapedCaps && saved.isEmpty()) {
        return;
    }
    StudioPicks picks;
    if (shapedCaps) {
        picks.letters = shapedCaps->letters;
        picks.modifiers = shapedCaps->modifiers;
        picks.accent = shapedCaps->accent;
    } else {
        picks.letters = saved.letters;
        picks.modifiers = saved.modifiers;
        picks.accent = saved.accent;
    }
    for (const auto& [key, colour] : saved.keys) {
        if (auto painted = keyColours.find(key); painted != keyColours.end() && painted->second.cap) {
            continue;
        }
        if (auto override = theme.overrides.find(key);
            override != theme.overrides.end() && override->second.cap) {
            picks.keys.emplace(key, colour);
        }
    }
    auto part = lastPicksPart().answer(picks, [](const StudioPicks& asked) { return asked.part(); });
    if (part) {
        theme.extras.insert_or_assign(std::string(picksKey), std::move(*part));
    } else {
        theme.extras.erase(std::string(picksKey));
    }
}

void StudioDraft::surprise(UniformRandom& random) {
    edits = SurpriseTheme::make(base_, random);
    keyColours.clear();
    clearedKeys.clear();
    for (const auto& [key, override] : base_.overrides) {
        clearedKeys.insert(key);
    }
    clearsUnknownKeyColours = !base_.unknownOverrides.empty();
}

}  // namespace orvanta

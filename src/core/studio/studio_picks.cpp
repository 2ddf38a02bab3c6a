#include "core/studio/studio_picks.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "core/studio/studio_palettes.h"

namespace orvanta {

namespace {

constexpr GradientFill::Radial dishShape{0.5, 0.2, 1.2, 0.9};

ThemeColor finiteColour(const ThemeColor& colour) {
    const auto finite = [](double channel) { return std::isfinite(channel) ? channel : 0.0; };
    return {finite(colour.r), finite(colour.g), finite(colour.b), finite(colour.a)};
}

double clampedByte(double channel) {
    return StudioPalettes::channelByte(std::isfinite(channel) ? std::clamp(channel, 0.0, 1.0) : 0.0);
}

// The byte v that the two-stop blend shaped into this top and bottom, or nothing.
std::optional<double> blendSource(double top, double bottom) {
    const double t = clampedByte(top);
    const double b = clampedByte(bottom);
    const double g = std::round(b / 0.96);
    for (double v = std::max(std::min(g, 255.0) - 2, 0.0); v <= std::min(g, 253.0) + 2; ++v) {
        if (StudioPalettes::derivedByte(v * 0.96) == b &&
            StudioPalettes::derivedByte(v + (255 - v) * 0.08) == t) {
            return v;
        }
    }
    return std::nullopt;
}

std::optional<ThemeColor> colourOf(const JSONValue* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const std::string* text = value->asString()) {
        return ThemeColor::parse(*text);
    }
    return std::nullopt;
}

// Kept only when the colour still produces the paint the theme holds.
std::optional<ThemeColor> agreeing(const std::optional<ThemeColor>& saved, CapProfile profile,
                                   const Fill& paint) {
    if (saved && studioCapFill(profile, *saved).json() == paint.json()) {
        return saved;
    }
    return std::nullopt;
}

ThemeColor startingColour(const std::optional<ThemeColor>& checked, const Fill& paint) {
    if (checked) {
        return *checked;
    }
    if (auto flat = StudioPicks::unshaped(paint)) {
        return *flat;
    }
    return paint.stops().first;
}

}  // namespace

StudioPicks StudioPicks::fromPart(const std::optional<JSONValue>& part) {
    StudioPicks picks;
    if (!part || !part->isObject()) {
        return picks;
    }
    picks.letters = colourOf(part->find("letters"));
    picks.modifiers = colourOf(part->find("modifiers"));
    picks.accent = colourOf(part->find("accent"));
    const JSONValue* keys = part->find("keys");
    if (keys == nullptr || !keys->isObject()) {
        return picks;
    }
    for (const auto& [name, names] : *keys->asObject()) {
        const auto colour = ThemeColor::parse(name);
        const JSONArray* list = names.asArray();
        if (!colour || list == nullptr) {
            continue;
        }
        for (const JSONValue& element : *list) {
            if (const std::string* keyName = element.asString()) {
                if (auto key = keyIDFromName(*keyName)) {
                    picks.keys[*key] = *colour;
                }
            }
        }
    }
    return picks;
}

std::optional<JSONValue> StudioPicks::part() const {
    if (isEmpty()) {
        return std::nullopt;
    }
    JSONObject members;
    if (letters) {
        members.emplace("letters", hex(*letters));
    }
    if (modifiers) {
        members.emplace("modifiers", hex(*modifiers));
    }
    if (accent) {
        members.emplace("accent", hex(*accent));
    }
    if (!keys.empty()) {
        members.emplace("keys", keysPart(keys));
    }
    return JSONValue(std::move(members));
}

JSONValue StudioPicks::keysPart(const std::map<KeyID, ThemeColor>& keys) {
    std::vector<std::pair<ThemeColor, JSONArray>> groups;
    for (KeyID key : allKeyIDs()) {
        const auto found = keys.find(key);
        if (found == keys.end()) {
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& entry) { return entry.first == found->second; });
        if (group == groups.end()) {
            groups.emplace_back(found->second, JSONArray{});
            group = std::prev(groups.end());
        }
        group->second.emplace_back(rawValue(key));
    }
    JSONObject members;
    for (auto& [colour, names] : groups) {
        JSONValue& list = members[hex(colour)];
        if (!list.isArray()) {
            list = JSONValue(JSONArray{});
        }
        for (JSONValue& name : names) {
            list.asArray()->push_back(std::move(name));
        }
    }
    return JSONValue(std::move(members));
}

std::string StudioPicks::hex(const ThemeColor& colour) {
    return finiteColour(colour).hex();
}

std::optional<ThemeColor> StudioPicks::unshaped(const Fill& fill) {
    if (const auto* solid = std::get_if<Fill::Solid>(&fill.value)) {
        return solid->color;
    }
    if (const auto* linear = std::get_if<Fill::Linear>(&fill.value)) {
        if (!(linear->top.a >= 1) || !(linear->bottom.a >= 1)) {
            return std::nullopt;
        }
        const auto red = blendSource(linear->top.r, linear->bottom.r);
        const auto green = blendSource(linear->top.g, linear->bottom.g);
        const auto blue = blendSource(linear->top.b, linear->bottom.b);
        if (!red || !green || !blue) {
            return std::nullopt;
        }
        return ThemeColor{*red / 255, *green / 255, *blue / 255, 1};
    }
    const auto& gradient = std::get<GradientFill>(fill.value);
    const auto* radial = std::get_if<GradientFill::Radial>(&gradient.shape);
    if (!gradient.extras.empty() || !(gradient.to.a >= 1) || radial == nullptr || !(*radial == dishShape)) {
        return std::nullopt;
    }
    if (studioCapFill(CapProfile::sa, gradient.to).json() == fill.json()) {
        return gradient.to;
    }
    return std::nullopt;
}

Fill studioCapFill(CapProfile profile, const ThemeColor& picked) {
    const ThemeColor colour = finiteColour(picked);
    if (colour.a < 1) {
        return Fill::solid(colour);
    }
    switch (profile) {
        case CapProfile::flat:
        case CapProfile::low:
            return Fill::solid(colour);
        case CapProfile::oem:
            return Fill::linear(StudioPalettes::shade(colour, 0.08), StudioPalettes::shade(colour, -0.04));
        case CapProfile::sa:
            break;
    }
    return Fill::gradient(GradientFill{dishShape, StudioPalettes::shade(colour, 0.12), colour, {}});
}

StudioBasePicks studioBasePicks(const Theme& theme) {
    const CapProfile profile = theme.caps.profile;
    std::optional<JSONValue> part;
    if (auto found = theme.extras.find(StudioPicks::partKey); found != theme.extras.end()) {
        part = found->second;
    }
    const StudioPicks stored = StudioPicks::fromPart(part);

    StudioBasePicks picks;
    picks.saved.letters = agreeing(stored.letters, profile, theme.caps.alpha);
    picks.saved.modifiers = agreeing(stored.modifiers, profile, theme.caps.modifier);
    picks.saved.accent = agreeing(stored.accent, profile, theme.caps.accent);
    for (const auto& [key, override] : theme.overrides) {
        if (!override.cap) {
            continue;
        }
        const auto savedColour = stored.keys.find(key);
        if (savedColour != stored.keys.end() &&
            studioCapFill(profile, savedColour->second).json() == override.cap->json()) {
            picks.keys[key] = savedColour->second;
            picks.saved.keys[key] = savedColour->second;
        } else if (auto flat = StudioPicks::unshaped(*override.cap)) {
            picks.keys[key] = *flat;
        }
    }
    picks.letters = startingColour(picks.saved.letters, theme.caps.alpha);
    picks.modifiers = startingColour(picks.saved.modifiers, theme.caps.modifier);
    picks.accent = startingColour(picks.saved.accent, theme.caps.accent);
    return picks;
}

}  // namespace orvanta

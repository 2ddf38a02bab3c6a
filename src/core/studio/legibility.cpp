#include "core/studio/legibility.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "core/theme/theme_hashing.h"

namespace orvanta::Legibility {

namespace {

struct Look {
    Fill cap;
    ThemeColor legend;
    bool operator==(const Look&) const = default;
};

struct LookHash {
    std::size_t operator()(const Look& look) const {
        std::size_t seed = look.cap.hash();
        themehashing::mix(seed, look.legend.hash());
        return seed;
    }
};

struct WorstSurface {
    ThemeColor surface;
    double ratio = 21;
};

WorstSurface worstSurface(const ThemeColor& legend, const std::vector<ThemeColor>& surfaces) {
    if (surfaces.empty()) {
        return {legend, 21};
    }
    WorstSurface worst{surfaces.front(), 21};
    for (const ThemeColor& surface : surfaces) {
        const double ratio = ThemeColor::contrast(legend, surface);
        if (ratio < worst.ratio) {
            worst = {surface, ratio};
        }
    }
    return worst;
}

const std::map<KeyID, CapRole>& roleOf() {
    static const std::map<KeyID, CapRole> table = [] {
        std::map<KeyID, CapRole> roles;
        for (KeyGroup group : allKeyGroups()) {
            for (KeyID key : members(group)) {
                roles[key] = role(group);
            }
        }
        return roles;
    }();
    return table;
}

Look roleLook(const Theme& theme, CapRole capRole) {
    switch (capRole) {
        case CapRole::alpha:
        case CapRole::space:
            return {theme.caps.alpha, theme.legends.alpha};
        case CapRole::modifier:
        case CapRole::function:
        case CapRole::arrow:
            return {theme.caps.modifier, theme.legends.modifier};
        case CapRole::accent:
            break;
    }
    return {theme.caps.accent, theme.legends.accent};
}

ThemeColor meanOfStops(const Fill& fill) {
    const auto [from, to] = fill.stops();
    return {(from.r + to.r) / 2, (from.g + to.g) / 2, (from.b + to.b) / 2, (from.a + to.a) / 2};
}

ThemeColor materialColour(PlateMaterial material) {
    switch (material) {
        case PlateMaterial::frosted:
            return frostedStandIn;
        case PlateMaterial::smoked:
            return smokedStandIn;
        case PlateMaterial::solid:
        case PlateMaterial::none:
            break;
    }
    return desktop;
}

std::string groupText(KeyGroup group, const std::string& ratio) {
    switch (group) {
        case KeyGroup::escAndReturn:
            return "Esc and Enter are hard to read " + ratio + ". Pick another accent colour.";
        case KeyGroup::modifiers:
            return "Modifier labels are hard to read " + ratio + ". Pick another modifier colour.";
        default:
            break;
    }
    return "Letters are hard to read on these keys " + ratio + ". Pick a darker or lighter legend colour.";
}

std::string keysSubject(const std::vector<KeyID>& keys, const KeyNaming& keyName) {
    const std::set<KeyID> asSet(keys.begin(), keys.end());
    for (KeyGroup group : allKeyGroups()) {
        if (members(group) == asSet) {
            return std::string(title(group));
        }
    }
    const std::size_t others = keys.size() - 1;
    return keyName(keys.front()) + " and " + std::to_string(others) + " other " +
           (others == 1 ? "key" : "keys");
}

struct LookEntry {
    double ratio = 0;
    std::vector<KeyID> keys;
};

void appendKeyWarnings(const Theme& theme, const KeyNaming& keyName, std::vector<LegibilityWarning>& out) {
    if (theme.overrides.empty()) {
        return;
    }
    std::unordered_map<Look, double, LookHash> judged;
    std::unordered_map<Look, std::size_t, LookHash> entryOf;
    std::vector<LookEntry> entries;
    const auto& roles = roleOf();
    for (KeyID key : allKeyIDs()) {
        const auto found = theme.overrides.find(key);
        if (found == theme.overrides.end() || (!found->second.cap && !found->second.legend)) {
            continue;
        }
        const auto roleEntry = roles.find(key);
        const Look byRole = roleLook(theme, roleEntry == roles.end() ? CapRole::alpha : roleEntry->second);
        Look look{found->second.cap.value_or(byRole.cap), found->second.legend.value_or(byRole.legend)};
        auto ratio = judged.find(look);
        if (ratio == judged.end()) {
            ratio = judged.emplace(look, worstSurface(look.legend, capSpan(look.cap, theme)).ratio).first;
        }
        if (!(ratio->second < legendMinimum)) {
            continue;
        }
        auto entry = entryOf.find(look);
        if (entry == entryOf.end()) {
            entry = entryOf.emplace(look, entries.size()).first;
            entries.push_back({ratio->second, {}});
        }
        entries[entry->second].keys.push_back(key);
    }
    // Entries were opened in key order, so they already stand by their first key.
    for (LookEntry& entry : entries) {
        const std::string ratio = ratioText(entry.ratio);
        std::string text = entry.keys.size() == 1
                               ? keyName(entry.keys.front()) + ": its legend is hard to read " + ratio +
                                     ". Pick another keycap or legend colour for it."
                               : keysSubject(entry.keys, keyName) + ": the legends are hard to read " +
                                     ratio + ". Pick another keycap or legend colour for them.";
        out.push_back({std::nullopt, std::move(entry.keys), entry.ratio, std::move(text)});
    }
}

}  // namespace

std::vector<LegibilityWarning> warnings(const Theme& theme, const KeyNaming& keyName) {
    std::vector<LegibilityWarning> out;
    const std::pair<KeyGroup, Look> wide[] = {
        {KeyGroup::lettersAndNumbers, {theme.caps.alpha, theme.legends.alpha}},
        {KeyGroup::modifiers, {theme.caps.modifier, theme.legends.modifier}},
        {KeyGroup::escAndReturn, {theme.caps.accent, theme.legends.accent}},
    };
    for (const auto& [group, look] : wide) {
        const double ratio = worstSurface(look.legend, capSpan(look.cap, theme)).ratio;
        if (ratio < legendMinimum) {
            out.push_back({group, {}, ratio, groupText(group, ratioText(ratio))});
        }
    }
    appendKeyWarnings(theme, keyName, out);
    const double cheat = ThemeColor::contrast(theme.cheatsheet.label, cheatSurface(theme));
    if (cheat < cheatMinimum) {
        out.push_back({std::nullopt,
                       {},
                       cheat,
                       "Cheatsheet names are hard to read on the accent tint " + ratioText(cheat) +
                           ". Pick a darker accent colour."});
    }
    return out;
}

double contrast(const ThemeColor& legend, const Fill& cap, const Theme& theme) {
    return worstSurface(legend, capSpan(cap, theme)).ratio;
}

ThemeColor capSurface(const Fill& cap, const ThemeColor& legend, const Theme& theme) {
    return worstSurface(legend, capSpan(cap, theme)).surface;
}

std::vector<ThemeColor> capSpan(const Fill& cap, const Theme& theme) {
    return span(cap, plateSpan(theme));
}

std::vector<ThemeColor> span(const Fill& fill, const std::vector<ThemeColor>& beneath) {
    std::vector<ThemeColor> out;
    if (beneath.empty()) {
        return out;
    }
    const std::vector<ThemeColor> judged = fill.judgedColours();
    for (const ThemeColor& under : beneath) {
        for (const ThemeColor& colour : judged) {
            const ThemeColor shown = colour.composited(under);
            if (std::find(out.begin(), out.end(), shown) == out.end()) {
                out.push_back(shown);
            }
        }
    }
    return out;
}

std::vector<ThemeColor> plateSpan(const Theme& theme) {
    if (theme.plate.material == PlateMaterial::none) {
        return {desktop};
    }
    return span(theme.plate.fill, {materialColour(theme.plate.material)});
}

ThemeColor plateColour(const Theme& theme) {
    if (theme.plate.material == PlateMaterial::none) {
        return desktop;
    }
    return meanOfStops(theme.plate.fill).composited(materialColour(theme.plate.material));
}

ThemeColor cheatSurface(const Theme& theme) {
    return meanOfStops(theme.cheatsheet.fill).composited(plateColour(theme));
}

std::string plainName(KeyID key) {
    std::string_view name = rawValue(key);
    if (name.starts_with("Key")) {
        name.remove_prefix(3);
    }
    if (name.starts_with("Digit")) {
        name.remove_prefix(5);
    }
    return std::string(name) + " key";
}

std::string ratioText(double ratio) {
    // Whole tenths in integers: a formatted float would follow the process's numeric locale (a comma in
    // many of them) and could round 2.96 up.
    const double tenths = std::isfinite(ratio) ? std::clamp(std::floor(ratio * 10), 0.0, 1e6) : 0.0;
    const auto whole = static_cast<long long>(tenths);
    return "(" + std::to_string(whole / 10) + "." + std::to_string(whole % 10) + ":1)";
}

}  // namespace orvanta::Legibility

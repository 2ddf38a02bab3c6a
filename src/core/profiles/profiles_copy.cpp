#include "core/profiles/profiles_copy.h"

#include <cmath>

#include <fmt/format.h>

#include "core/brand.h"

namespace orvanta {
namespace ProfilesCopy {

const std::string& listFooter() {
    static const std::string text = "A profile keeps how " + std::string(Brand::name) +
                                    " looks. The one that is on keeps what you change.";
    return text;
}

const std::string& appsFooter() {
    static const std::string text =
        std::string(Brand::name) +
        " goes back to the profile you picked when you switch to an app without a "
        "rule. " +
        std::string(Brand::name) + "'s own windows never switch profiles.";
    return text;
}

std::string nameTaken(std::string_view name) {
    return "Another profile is called " + std::string(name) + ". Pick another name.";
}

std::string autoNote(std::string_view profile, std::string_view app, std::string_view chosen) {
    return std::string(profile) + " is on because " + std::string(app) + " is in front. " +
           std::string(Brand::name) + " goes back to " + std::string(chosen) +
           " when you switch to an app without a rule.";
}

std::optional<std::string> unreadable(int count) {
    const std::string n(Brand::name);
    if (count < 1)
        return std::nullopt;
    if (count == 1)
        return n + " could not read 1 profile, so it is not listed. It is kept as it was. If a newer " + n +
               " made it, update " + n + " to use it. If it is damaged, remove it.";
    return n + " could not read " + std::to_string(count) +
           " profiles, so they are not listed. They are kept as they were. If a newer " + n +
           " made them, update " + n + " to use them. If they are damaged, remove them.";
}

std::string removeUnreadable(int count) {
    return count == 1 ? "Remove Unreadable Profile" : "Remove Unreadable Profiles";
}

}  // namespace ProfilesCopy

namespace ProfileWords {

std::string sizeOf(const ProfileLook& look, std::span<const SizePreset> presets) {
    for (const SizePreset& preset : presets) {
        const bool matches = look.mode == OverlayMode::keyboard ? look.unit == preset.unit
                             : look.mode == OverlayMode::both   ? look.bothUnit == preset.unit
                                                                : look.pill.scale() == preset.pillScale;
        if (matches)
            return std::string(preset.title);
    }
    return std::string(custom);
}

std::string number(double value) {
    if (value == std::round(value))
        return fmt::format("{}", static_cast<long long>(value));
    return fmt::format("{:g}", value);
}

std::string pillLine(const PillSettings& settings) {
    std::string filter;
    switch (settings.filter) {
        case PillFilter::everything:
            filter = "Everything";
            break;
        case PillFilter::shortcutsOnly:
            filter = "Shortcuts only";
            break;
        case PillFilter::shortcutsAndSpecialKeys:
            filter = "Shortcuts and special keys";
            break;
    }
    const int64_t chips = settings.historyLength();
    const std::string chipText = chips == 1 ? "1 chip" : std::to_string(chips) + " chips";
    const std::string seconds =
        settings.fadeAfter() == 1.0 ? "1 second" : number(settings.fadeAfter()) + " seconds";
    return filter + ", " + chipText + ", fades after " + seconds;
}

}  // namespace ProfileWords

namespace ProfileSectionWords {

std::string sound(std::string_view pack, double volume, bool always) {
    const long long percent = std::llround(volume * 100);
    return std::string(pack) + " at " + std::to_string(percent) + "%, " +
           (always ? "always" : "while the overlay shows");
}

}  // namespace ProfileSectionWords
}  // namespace orvanta

#include "app/settings/shortcuts/shortcut_collisions.h"

#include "app/settings/shortcuts/shortcuts_copy.h"

namespace orvanta {

std::string OrvantaShortcut::idFor(const Owner& owner) {
    if (const auto* command = std::get_if<AppCommand>(&owner))
        return "command." + std::string(rawValue(*command));
    if (const auto* profile = std::get_if<UUID>(&owner))
        return "profile." + profile->string();
    if (std::holds_alternative<Spotlight>(owner))
        return "spotlight";
    return "pause";
}

ShortcutCheck ShortcutCollisions::check(const Combo& combo, const std::string& id) const {
    OrvantaShortcutCheck::Taken taken;
    if (providers_.all)
        for (const OrvantaShortcut& own : providers_.all())
            if (own.id != id && own.combo)
                taken.emplace_back(*own.combo, own.title);
    if (providers_.fixed)
        for (auto& pair : providers_.fixed())
            taken.push_back(std::move(pair));
    static const SystemShortcutIndex noSystem;
    const SystemShortcutIndex* system = providers_.system ? providers_.system() : nullptr;
    return OrvantaShortcutCheck::check(combo, taken, system ? *system : noSystem);
}

ShortcutVerdict ShortcutCollisions::verdict(const Combo& combo, const std::string& id) const {
    if (auto sentence = PresentationCopy::Shortcuts::refusal(check(combo, id)))
        return ShortcutVerdict::refused(std::move(*sentence));
    return ShortcutVerdict::saved(menuWarning(combo));
}

std::optional<std::string> ShortcutCollisions::warning(const Combo& combo,
                                                       const std::string& excluding) const {
    if (check(combo, excluding).kind != ShortcutCheck::Kind::ok)
        return std::nullopt;
    return menuWarning(combo);
}

std::optional<std::string> ShortcutCollisions::menuWarning(const Combo& combo) const {
    const auto front = providers_.frontApp ? providers_.frontApp() : std::nullopt;
    if (!front || !front->bundleID())
        return std::nullopt;
    const Shortcut* found = front->shortcut(combo);
    // The desktop's own shortcuts are the check's business.
    if (!found || found->source == ShortcutSource::system)
        return std::nullopt;
    const LegendSet legends = providers_.legends ? providers_.legends() : LegendSet{};
    return ShortcutsCopy::menuWarning(front->appName(), shortcutText(combo, legends), found->name);
}

}  // namespace orvanta

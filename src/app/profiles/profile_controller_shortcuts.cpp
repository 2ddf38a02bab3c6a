#include "app/profiles/profile_controller_shortcuts.h"

namespace orvanta {

std::vector<OrvantaShortcut> ProfileControllerShortcuts::rows() const {
    std::vector<OrvantaShortcut> rows;
    if (const ProfileController* held = controller())
        for (const Profile& profile : held->set().profiles)
            rows.emplace_back(profile.id, profile.name, profile.hotKey);
    return rows;
}

bool ProfileControllerShortcuts::isInUse(const UUID& id) const {
    const ProfileController* held = controller();
    return held && held->isHotKeyInUse(id);
}

std::optional<ShortcutCheck> ProfileControllerShortcuts::setHotKey(const std::optional<Combo>& combo,
                                                                   const UUID& id) {
    ProfileController* held = controller();
    if (!held)
        return std::nullopt;
    const auto result = held->setHotKey(combo, id);
    if (!result)
        return std::nullopt;
    return toCheck(*result);
}

std::optional<ShortcutCheck> ProfileControllerShortcuts::lastResult(const UUID& id) const {
    const ProfileController* held = controller();
    if (!held)
        return std::nullopt;
    const auto found = held->hotKeyResults().find(id);
    if (found == held->hotKeyResults().end())
        return std::nullopt;
    return toCheck(found->second);
}

void ProfileControllerShortcuts::observe(std::function<void()> changed) {
    ProfileController* held = controller();
    if (!held)
        return;
    held->onChange = [previous = std::move(held->onChange), changed = std::move(changed)] {
        if (previous)
            previous();
        changed();
    };
}

}  // namespace orvanta

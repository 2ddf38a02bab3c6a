#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "app/settings/recorder/shortcut_check.h"
#include "app/settings/shortcuts/shortcut_collisions.h"
#include "core/combos/combo.h"
#include "core/text/uuid.h"

namespace orvanta {

// The profiles' hot keys as the Shortcuts pane lists them. The profiles stand above the settings, so
// they answer the pane through this.
class ProfileShortcuts {
public:
    virtual ~ProfileShortcuts() = default;
    // One row per profile, in the set's order: the profile's name and its stored hot key.
    virtual std::vector<OrvantaShortcut> rows() const = 0;
    // The profile's stored hot key is the one registered for it.
    virtual bool isInUse(const UUID& id) const = 0;
    // Sets (none clears) and registers a profile's hot key; none when no profile has that id.
    virtual std::optional<ShortcutCheck> setHotKey(const std::optional<Combo>& combo, const UUID& id) = 0;
    // The outcome of the profile's last registration; none when it was never registered.
    virtual std::optional<ShortcutCheck> lastResult(const UUID& id) const = 0;
    // `changed` runs after every change of the profile set, after whatever listened before.
    virtual void observe(std::function<void()> changed) = 0;
};

}  // namespace orvanta

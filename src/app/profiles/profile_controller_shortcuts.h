#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "app/profiles/profile_controller.h"
#include "app/settings/shortcuts/profile_shortcuts.h"

namespace orvanta {

// The profiles' hot keys for the Shortcuts pane, through the controller while it lives.
class ProfileControllerShortcuts final : public ProfileShortcuts {
public:
    // Answers none once the controller is gone.
    explicit ProfileControllerShortcuts(std::function<ProfileController*()> controller)
        : controller_(std::move(controller)) {}

    std::vector<OrvantaShortcut> rows() const override;
    bool isInUse(const UUID& id) const override;
    std::optional<ShortcutCheck> setHotKey(const std::optional<Combo>& combo, const UUID& id) override;
    std::optional<ShortcutCheck> lastResult(const UUID& id) const override;
    void observe(std::function<void()> changed) override;

private:
    ProfileController* controller() const { return controller_ ? controller_() : nullptr; }

    std::function<ProfileController*()> controller_;
};

}  // namespace orvanta

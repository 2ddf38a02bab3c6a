#include "app/presentation/presentation_shortcuts.h"

#include "input/hotkeys/x11_hot_keys.h"

namespace orvanta {

std::optional<HotKeyCombo> hotKeyCombo(const Combo& combo) {
    if (combo.modifiers.contains(KeyModifiers::function))
        return std::nullopt;
    const auto code = macKeyCode(combo.key);
    if (!code)
        return std::nullopt;
    uint32_t mask = 0;
    if (combo.modifiers.contains(KeyModifiers::command))
        mask |= HotKeyModifiers::command;
    if (combo.modifiers.contains(KeyModifiers::shift))
        mask |= HotKeyModifiers::shift;
    if (combo.modifiers.contains(KeyModifiers::option))
        mask |= HotKeyModifiers::option;
    if (combo.modifiers.contains(KeyModifiers::control))
        mask |= HotKeyModifiers::control;
    return HotKeyCombo{*code, mask};
}

PresentationShortcuts::PresentationShortcuts(Register registerHotKey, RegisterHold registerHold)
    : register_(std::move(registerHotKey)), registerHold_(std::move(registerHold)) {}

bool PresentationShortcuts::set(std::string_view name, const std::optional<Combo>& combo,
                                const std::function<std::shared_ptr<void>(const HotKeyCombo&)>& make) {
    const std::string key(name);
    if (!combo) {
        keys_.remove(key);
        return true;
    }
    if (keys_.combo(key) == combo)
        return true;
    const auto hotKey = hotKeyCombo(*combo);
    if (!hotKey)
        return false;
    return keys_.set(key, *combo, [make, hotKey = *hotKey] { return make(hotKey); });
}

bool PresentationShortcuts::setPause(const std::optional<Combo>& combo, std::function<void()> action) {
    return set(pauseName, combo, [this, action = std::move(action)](const HotKeyCombo& hotKey) {
        return register_ ? register_(hotKey, action) : nullptr;
    });
}

bool PresentationShortcuts::setSpotlight(const std::optional<Combo>& combo, std::function<void()> press,
                                         std::function<void()> release) {
    return set(spotlightName, combo,
               [this, press = std::move(press), release = std::move(release)](const HotKeyCombo& hotKey) {
                   return registerHold_ ? registerHold_(hotKey, press, release) : nullptr;
               });
}

std::vector<std::pair<Combo, std::string>> PresentationShortcuts::registered() const {
    std::vector<std::pair<Combo, std::string>> out;
    for (auto& [key, combo] : keys_.combos())
        out.emplace_back(combo, key);
    return out;
}

}  // namespace orvanta

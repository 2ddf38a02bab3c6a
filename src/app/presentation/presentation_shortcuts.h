#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/presentation/stand_aside_hot_keys.h"
#include "app/shell/hot_keys.h"
#include "core/combos/combo.h"

namespace orvanta {

// The hot-key form of a combination: none when it holds fn or its key has no virtual key code.
std::optional<HotKeyCombo> hotKeyCombo(const Combo& combo);

// The two global hot keys of the presentation aids: "Pause", pressed once, and "Pointer Spotlight",
// which reports its release too. Both stand aside while a shortcut is recorded. Main thread only.
class PresentationShortcuts final {
public:
    static constexpr std::string_view pauseName = "Pause";
    static constexpr std::string_view spotlightName = "Pointer Spotlight";

    using Register = std::function<std::shared_ptr<void>(const HotKeyCombo&, std::function<void()>)>;
    using RegisterHold = std::function<std::shared_ptr<void>(const HotKeyCombo&, std::function<void()> press,
                                                             std::function<void()> release)>;

    PresentationShortcuts(Register registerHotKey, RegisterHold registerHold);

    // Sets, changes or (with none) removes a hot key; false when it could not be registered, in
    // which case an earlier one stays.
    bool setPause(const std::optional<Combo>& combo, std::function<void()> action);
    bool setSpotlight(const std::optional<Combo>& combo, std::function<void()> press,
                      std::function<void()> release);

    // Every hot key's combination and name, in the order first set, also while they stand aside.
    std::vector<std::pair<Combo, std::string>> registered() const;
    std::optional<Combo> combo(std::string_view name) const { return keys_.combo(std::string(name)); }

    void recorderStarted() { keys_.suspend(); }
    void recorderEnded() { keys_.resume(); }
    bool isStandingAside() const { return keys_.isSuspended(); }

private:
    bool set(std::string_view name, const std::optional<Combo>& combo,
             const std::function<std::shared_ptr<void>(const HotKeyCombo&)>& make);

    Register register_;
    RegisterHold registerHold_;
    StandAsideHotKeys<std::string> keys_;
};

}  // namespace orvanta

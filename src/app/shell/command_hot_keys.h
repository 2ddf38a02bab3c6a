#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/app_preferences_store.h"
#include "app/shell/hot_keys.h"
#include "core/combos/combo.h"
#include "core/settings/app_preferences.h"

namespace orvanta {

// The global hot keys of the application commands, from the shortcuts in the application preferences:
// each assigned combination that can be a global hot key is registered with its command's action.
// Main thread only.
class CommandHotKeys final {
public:
    using Register = std::function<std::unique_ptr<HotKey>(const HotKeyCombo&, std::function<void()>)>;
    using Reserved = std::function<std::vector<std::pair<Combo, std::string>>()>;

    CommandHotKeys(AppPreferencesStore& store, Register registerHotKey,
                   std::map<AppCommand, std::function<void()>> actions, Reserved reserved);

    // Judges and registers every assigned combination anew; answers the commands refused.
    std::set<AppCommand> registerAll();
    void unregisterAll();
    // While a shortcut is recorded the hot keys stand aside, and come back afterwards.
    void suspend(bool on);
    void layoutChanged() { registerAll(); }

    // The assignments whose hot keys are in force.
    std::map<AppCommand, Combo> active() const;
    const std::map<AppCommand, HotKeyResult>& refusals() const { return refusals_; }

    // The global hot-key form of a combination: none without a key code, without control, option or
    // command, or with fn.
    static std::optional<HotKeyCombo> hotKeyCombo(const Combo& combo);
    static HotKeyResult judge(const Combo& combo, const std::vector<std::pair<Combo, std::string>>& reserved);

private:
    AppPreferencesStore& store_;
    Register register_;
    std::map<AppCommand, std::function<void()>> actions_;
    Reserved reserved_;
    std::map<AppCommand, std::pair<Combo, std::unique_ptr<HotKey>>> registered_;
    std::map<AppCommand, HotKeyResult> refusals_;
    bool suspended_ = false;
};

// A sliding one-second window of admitted links and documents, so that a flood of them cannot keep
// the program busy.
class CommandRate final {
public:
    explicit CommandRate(int perSecond) : perSecond_(perSecond) {}

    struct Admission {
        bool taken = false;
        bool floodStart = false;  // the first drop of a flood, to be told once
        bool operator==(const Admission&) const = default;
    };
    Admission admit(double now);

private:
    int perSecond_;
    std::vector<double> taken_;
    std::optional<double> lastDrop_;
};

}  // namespace orvanta

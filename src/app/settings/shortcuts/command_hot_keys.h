#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/presentation/stand_aside_hot_keys.h"
#include "app/settings/recorder/shortcut_check.h"
#include "app/shell/app_preferences_store.h"
#include "app/shell/hot_keys.h"
#include "core/settings/app_preferences.h"

namespace orvanta {

// The global hot keys of the application commands, kept in line with the shortcuts in the application
// preferences: each stored combination is judged (against the other commands and the reserved ones,
// never the desktop's) and registered with its command's action; why a command's combination is not
// in force is kept in the refusals. Main thread only.
class CommandHotKeys final {
public:
    using Register = std::function<std::unique_ptr<HotKey>(const HotKeyCombo&, std::function<void()>)>;
    using Reserved = std::function<OrvantaShortcutCheck::Taken()>;

    CommandHotKeys(AppPreferencesStore& store, Register registerHotKey,
                   std::map<AppCommand, std::function<void()>> actions, Reserved reserved);

    // Judges every stored combination and registers the accepted ones not already held; answers the
    // commands that stand refused afterwards.
    std::set<AppCommand> registerAll();
    void layoutChanged() { registerAll(); }
    // The person's new combination for one command (none clears it): true when it is stored and in
    // force. On false nothing was stored and the earlier hot key stays.
    bool set(const std::optional<Combo>& combo, AppCommand command);
    // While a shortcut is recorded the hot keys stand aside, and come back afterwards.
    void suspend(bool on);
    void unregisterAll() { keys_.removeAll(); }
    // Puts the defaults back for every command not kept, with the caller's own change of the preferences
    // in the same save; answers the commands whose default could not be registered.
    std::set<AppCommand> restoreDefaults(const std::set<AppCommand>& keeping,
                                         const std::function<void(AppPreferences&)>& alongside);

    // The stored combinations of the commands without a refusal.
    std::map<AppCommand, Combo> active() const;
    const std::map<AppCommand, ShortcutCheck>& refusals() const { return refusals_; }
    std::set<AppCommand> refused() const;

    // Told whenever the refusals change; a listener calls the one it replaces first.
    std::function<void()> onRefusalsChange;
    // Where the failure lines go; the log by default.
    std::function<void(const std::string&)> logError;

private:
    std::function<void()> pressAction(AppCommand command) const;
    bool registered(const Combo& combo, AppCommand command);
    void save(const std::optional<Combo>& combo, AppCommand command);
    void setRefusal(AppCommand command, const ShortcutCheck& check);
    void removeRefusal(AppCommand command);

    AppPreferencesStore& store_;
    Register register_;
    std::map<AppCommand, std::function<void()>> actions_;
    Reserved reserved_;
    StandAsideHotKeys<AppCommand> keys_;
    std::map<AppCommand, ShortcutCheck> refusals_;
};

}  // namespace orvanta

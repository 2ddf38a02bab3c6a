#include "app/settings/shortcuts/command_hot_keys.h"

#include <algorithm>

#include "app/settings/shortcuts/shortcuts_copy.h"
#include "core/log/log.h"

namespace orvanta {

namespace {

const Logger& commandHotKeysLog() {
    static const Logger logger(LogCategory::shortcuts);
    return logger;
}

// Command hot keys are never refused for a desktop shortcut: the person was told when recording.
const SystemShortcutIndex& noSystem() {
    static const SystemShortcutIndex none;
    return none;
}

const ShortcutCheck anotherApp = ShortcutCheck::of(ShortcutCheck::Kind::takenByAnotherApp);

}  // namespace

CommandHotKeys::CommandHotKeys(AppPreferencesStore& store, Register registerHotKey,
                               std::map<AppCommand, std::function<void()>> actions, Reserved reserved)
    : logError([](const std::string& line) { commandHotKeysLog().error("{}", line); }),
      store_(store),
      register_(std::move(registerHotKey)),
      actions_(std::move(actions)),
      reserved_(std::move(reserved)) {}

std::function<void()> CommandHotKeys::pressAction(AppCommand command) const {
    const auto found = actions_.find(command);
    if (found == actions_.end() || !found->second)
        return [] {};
    return found->second;
}

bool CommandHotKeys::registered(const Combo& combo, AppCommand command) {
    const auto hotKey = hotKeyCombo(combo);
    if (!hotKey || !register_)
        return false;
    return keys_.set(
        command, combo,
        [make = register_, key = *hotKey, action = pressAction(command)]() -> std::shared_ptr<void> {
            return std::shared_ptr<HotKey>(make(key, action));
        });
}

void CommandHotKeys::save(const std::optional<Combo>& combo, AppCommand command) {
    const CommandShortcuts& stored = store_.value().shortcuts;
    if (stored.combo(command) == combo && stored.isChosen(command))
        return;
    AppPreferences value = store_.value();
    value.shortcuts.set(combo, command);
    store_.setValue(std::move(value));
}

void CommandHotKeys::setRefusal(AppCommand command, const ShortcutCheck& check) {
    const auto found = refusals_.find(command);
    if (found != refusals_.end() && found->second == check)
        return;
    refusals_.insert_or_assign(command, check);
    if (onRefusalsChange)
        onRefusalsChange();
}

void CommandHotKeys::removeRefusal(AppCommand command) {
    if (refusals_.erase(command) && onRefusalsChange)
        onRefusalsChange();
}

std::set<AppCommand> CommandHotKeys::registerAll() {
    OrvantaShortcutCheck::Taken taken;
    const OrvantaShortcutCheck::Taken reserved = reserved_ ? reserved_() : OrvantaShortcutCheck::Taken{};
    for (AppCommand command : allAppCommands()) {
        const auto combo = store_.value().shortcuts.combo(command);
        if (!combo) {
            // However the combination went (the preferences replaced whole, say), no grab or refusal
            // may outlive it.
            keys_.remove(command);
            removeRefusal(command);
            continue;
        }
        // The earlier commands come before the reserved combinations: of two commands with one
        // combination the earlier keeps it.
        OrvantaShortcutCheck::Taken against = taken;
        against.insert(against.end(), reserved.begin(), reserved.end());
        const ShortcutCheck verdict = OrvantaShortcutCheck::check(*combo, against, noSystem());
        if (verdict.kind != ShortcutCheck::Kind::ok) {
            keys_.remove(command);
            const auto found = refusals_.find(command);
            if (found == refusals_.end() || found->second != verdict)
                logError("the " + std::string(rawValue(command)) +
                         " shortcut is not registered: " + logReason(verdict));
            setRefusal(command, verdict);
            continue;
        }
        taken.emplace_back(*combo, std::string(ShortcutsCopy::title(command)));
        if (keys_.combo(command) == combo)
            continue;
        if (registered(*combo, command)) {
            removeRefusal(command);
            continue;
        }
        const auto found = refusals_.find(command);
        if (found == refusals_.end() || found->second != anotherApp)
            logError("could not register the " + std::string(rawValue(command)) +
                     " shortcut; another app holds it");
        setRefusal(command, anotherApp);
    }
    return refused();
}

bool CommandHotKeys::set(const std::optional<Combo>& combo, AppCommand command) {
    if (!combo) {
        keys_.remove(command);
        removeRefusal(command);
        save(std::nullopt, command);
        return true;
    }
    OrvantaShortcutCheck::Taken others;
    for (AppCommand other : allAppCommands())
        if (other != command)
            if (auto stored = store_.value().shortcuts.combo(other))
                others.emplace_back(*stored, std::string(ShortcutsCopy::title(other)));
    if (reserved_)
        for (auto& pair : reserved_())
            others.push_back(std::move(pair));
    if (OrvantaShortcutCheck::check(*combo, others, noSystem()).kind != ShortcutCheck::Kind::ok)
        return false;
    if (keys_.combo(command) != combo && !registered(*combo, command))
        return false;
    removeRefusal(command);
    save(combo, command);
    return true;
}

void CommandHotKeys::suspend(bool on) {
    if (on) {
        keys_.suspend();
        return;
    }
    for (AppCommand command : keys_.resume()) {
        setRefusal(command, anotherApp);
        commandHotKeysLog().error("could not register the {} shortcut again after recording",
                                  rawValue(command));
    }
}

std::set<AppCommand> CommandHotKeys::restoreDefaults(const std::set<AppCommand>& keeping,
                                                     const std::function<void(AppPreferences&)>& alongside) {
    const CommandShortcuts& defaults = CommandShortcuts::defaults();
    AppPreferences copy = store_.value();
    if (alongside)
        alongside(copy);
    struct Record {
        AppCommand command;
        std::optional<Combo> previous;
        bool hadRefusal;
    };
    std::vector<Record> records;
    for (AppCommand command : allAppCommands()) {
        if (keeping.contains(command))
            continue;
        const auto current = copy.shortcuts.combo(command);
        const bool hadRefusal = refusals_.contains(command);
        if (current != defaults.combo(command) || hadRefusal)
            records.push_back({command, current, hadRefusal});
        else
            copy.shortcuts.restoreDefault(command);
    }
    for (const Record& record : records)
        keys_.remove(record.command);

    std::set<AppCommand> failed;
    for (const Record& record : records) {
        const AppCommand command = record.command;
        const auto fallback = defaults.combo(command);
        if (!fallback) {
            removeRefusal(command);
            copy.shortcuts.restoreDefault(command);
            continue;
        }
        // Defaults are registered without a check: they are the program's own choice.
        if (registered(*fallback, command)) {
            removeRefusal(command);
            copy.shortcuts.restoreDefault(command);
            continue;
        }
        failed.insert(command);
        if (!record.previous)
            continue;
        if (*record.previous == *fallback || record.hadRefusal || !registered(*record.previous, command))
            setRefusal(command, anotherApp);
    }
    if (copy != store_.value())
        store_.setValue(std::move(copy));
    return failed;
}

std::map<AppCommand, Combo> CommandHotKeys::active() const {
    std::map<AppCommand, Combo> active = store_.value().shortcuts.assigned;
    for (const auto& [command, check] : refusals_)
        active.erase(command);
    return active;
}

std::set<AppCommand> CommandHotKeys::refused() const {
    std::set<AppCommand> commands;
    for (const auto& [command, check] : refusals_)
        commands.insert(command);
    return commands;
}

}  // namespace orvanta

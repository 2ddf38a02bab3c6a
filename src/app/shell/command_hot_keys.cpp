#include "app/shell/command_hot_keys.h"

#include <algorithm>

#include "core/log/log.h"

namespace orvanta {

namespace {

const Logger& log() {
    static const Logger logger(LogCategory::hotkey);
    return logger;
}

}  // namespace

CommandHotKeys::CommandHotKeys(AppPreferencesStore& store, Register registerHotKey,
                               std::map<AppCommand, std::function<void()>> actions, Reserved reserved)
    : store_(store),
      register_(std::move(registerHotKey)),
      actions_(std::move(actions)),
      reserved_(std::move(reserved)) {}

std::optional<HotKeyCombo> CommandHotKeys::hotKeyCombo(const Combo& combo) {
    const KeyModifiers m = combo.modifiers;
    if (m.contains(KeyModifiers::function))
        return std::nullopt;
    if (!m.contains(KeyModifiers::control) && !m.contains(KeyModifiers::option) &&
        !m.contains(KeyModifiers::command))
        return std::nullopt;
    const auto code = macKeyCode(combo.key);
    if (!code)
        return std::nullopt;
    uint32_t modifiers = 0;
    if (m.contains(KeyModifiers::command))
        modifiers |= HotKeyModifiers::command;
    if (m.contains(KeyModifiers::shift))
        modifiers |= HotKeyModifiers::shift;
    if (m.contains(KeyModifiers::option))
        modifiers |= HotKeyModifiers::option;
    if (m.contains(KeyModifiers::control))
        modifiers |= HotKeyModifiers::control;
    return HotKeyCombo{*code, modifiers};
}

HotKeyResult CommandHotKeys::judge(const Combo& combo,
                                   const std::vector<std::pair<Combo, std::string>>& reserved) {
    if (combo.modifiers.contains(KeyModifiers::function))
        return {HotKeyResult::Kind::fnNotAllowed, {}};
    if (!hotKeyCombo(combo))
        return {HotKeyResult::Kind::needsModifier, {}};
    for (const auto& [taken, name] : reserved)
        if (taken == combo)
            return {HotKeyResult::Kind::takenByOrvanta, name};
    return {HotKeyResult::Kind::ok, {}};
}

std::set<AppCommand> CommandHotKeys::registerAll() {
    registered_.clear();
    refusals_.clear();
    std::set<AppCommand> refused;
    if (suspended_)
        return refused;
    const auto reserved = reserved_ ? reserved_() : std::vector<std::pair<Combo, std::string>>{};
    for (const auto& [command, combo] : store_.value().shortcuts.assigned) {
        const auto action = actions_.find(command);
        if (action == actions_.end())
            continue;  // nothing in the program performs it yet
        HotKeyResult verdict = judge(combo, reserved);
        if (verdict.kind == HotKeyResult::Kind::ok) {
            if (auto hotKey = register_(*hotKeyCombo(combo), action->second)) {
                registered_.insert_or_assign(command, std::make_pair(combo, std::move(hotKey)));
                continue;
            }
            verdict = {HotKeyResult::Kind::takenByAnotherApp, {}};
        }
        refusals_.insert_or_assign(command, verdict);
        refused.insert(command);
    }
    return refused;
}

void CommandHotKeys::unregisterAll() {
    registered_.clear();
}

void CommandHotKeys::suspend(bool on) {
    suspended_ = on;
    if (on) {
        registered_.clear();
        return;
    }
    for (AppCommand command : registerAll())
        log().error("could not register the {} shortcut again after recording", rawValue(command));
}

std::map<AppCommand, Combo> CommandHotKeys::active() const {
    std::map<AppCommand, Combo> active;
    for (const auto& [command, entry] : registered_)
        active.insert_or_assign(command, entry.first);
    return active;
}

CommandRate::Admission CommandRate::admit(double now) {
    std::erase_if(taken_, [now](double at) { return now - at >= 1.0; });
    if (static_cast<int>(taken_.size()) < perSecond_) {
        taken_.push_back(now);
        return {true, false};
    }
    const bool floodStart = !lastDrop_ || now - *lastDrop_ >= 1.0;
    lastDrop_ = now;
    return {false, floodStart};
}

}  // namespace orvanta

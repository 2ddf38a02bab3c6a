#include "core/settings/app_preferences.h"

#include <algorithm>
#include <array>

#include "core/json/document_limits.h"
#include "core/json/json_object_reader.h"

namespace orvanta {
namespace {

constexpr std::array<AppCommand, 6> appCommands{AppCommand::showHide,       AppCommand::clickToType,
                                                AppCommand::cheatsheetList, AppCommand::editCheatsheet,
                                                AppCommand::themeStudio,    AppCommand::settings};
constexpr std::array<std::string_view, 6> appCommandNames{"showHide",       "clickToType", "cheatsheetList",
                                                          "editCheatsheet", "themeStudio", "settings"};

}  // namespace

std::span<const AppCommand, 6> allAppCommands() {
    return appCommands;
}

std::string_view rawValue(AppCommand command) {
    return appCommandNames[static_cast<std::size_t>(command)];
}

std::optional<AppCommand> appCommandFromRawValue(std::string_view text) {
    for (AppCommand command : appCommands)
        if (rawValue(command) == text)
            return command;
    return std::nullopt;
}

const CommandShortcuts& CommandShortcuts::defaults() {
    static const CommandShortcuts shortcuts(std::map<AppCommand, Combo>{
        {AppCommand::showHide,
         Combo(KeyModifiers::control | KeyModifiers::option | KeyModifiers::command, KeyID::keyK)},
        {AppCommand::clickToType,
         Combo(KeyModifiers::control | KeyModifiers::option | KeyModifiers::command, KeyID::keyT)},
    });
    return shortcuts;
}

std::optional<Combo> CommandShortcuts::combo(AppCommand command) const {
    auto entry = assigned.find(command);
    return entry == assigned.end() ? std::nullopt : std::optional<Combo>(entry->second);
}

void CommandShortcuts::set(std::optional<Combo> combo, AppCommand command) {
    if (combo)
        assigned.insert_or_assign(command, *combo);
    else
        assigned.erase(command);
    chosen.insert(command);
    unread.erase(command);
}

void CommandShortcuts::restoreDefault(AppCommand command) {
    if (auto fallback = defaults().combo(command))
        assigned.insert_or_assign(command, *fallback);
    else
        assigned.erase(command);
    chosen.erase(command);
    unread.erase(command);
}

JSONValue toJSON(const CommandShortcuts& shortcuts) {
    JSONObject object = shortcuts.extras;
    for (AppCommand command : appCommands) {
        const std::string key(rawValue(command));
        if (auto held = shortcuts.unread.find(command); held != shortcuts.unread.end()) {
            object.insert_or_assign(key, held->second);
        } else if (shortcuts.isChosen(command)) {
            auto combo = shortcuts.combo(command);
            object.insert_or_assign(key, combo ? toJSON(*combo) : JSONValue());
        } else {
            // Left out, the default applies when read; an extra of this name would be read as the
            // command's entry, so it is not written either.
            object.erase(key);
        }
    }
    return JSONValue(std::move(object));
}

CommandShortcuts commandShortcutsFromJSON(const JSONValue& json) {
    CommandShortcuts shortcuts = CommandShortcuts::defaults();
    const JSONObject* object = json.asObject();
    if (object == nullptr)
        return shortcuts;
    std::size_t dropped = 0;
    for (const auto& [key, member] : *object) {
        std::optional<AppCommand> command = appCommandFromRawValue(key);
        if (!command) {
            if (shortcuts.extras.size() < DocumentLimits::maxEntries)
                shortcuts.extras.emplace(key, member);
            else
                ++dropped;
        } else if (member.isNull()) {
            shortcuts.assigned.erase(*command);
            shortcuts.chosen.insert(*command);
        } else if (auto combo = comboFromJSON(member)) {
            shortcuts.assigned.insert_or_assign(*command, *combo);
            shortcuts.chosen.insert(*command);
        } else {
            shortcuts.unread.insert_or_assign(*command, member);
        }
    }
    if (dropped > 0)
        DocumentLimits::logDropped("shortcuts", dropped);
    return shortcuts;
}

JSONValue toJSON(const AppPreferences& preferences) {
    JSONObject object = preferences.extras;
    object.insert_or_assign("showsMenuBarIcon", JSONValue(preferences.showsMenuBarIcon));
    object.insert_or_assign("fnTripleTapToggles", JSONValue(preferences.fnTripleTapToggles));
    object.insert_or_assign("shortcuts", toJSON(preferences.shortcuts));
    object.insert_or_assign("checksForUpdates", JSONValue(preferences.checksForUpdates));
    object.insert_or_assign("welcomeCompleted", JSONValue(preferences.welcomeCompleted));
    return JSONValue(std::move(object));
}

std::expected<AppPreferences, DecodeError> appPreferencesFromJSON(const JSONValue& json) {
    if (!json.isObject())
        return std::unexpected(
            DecodeError{DecodeError::Kind::dataCorrupted, {}, "app.v1 is not a JSON object"});
    JSONObjectReader reader(json);
    AppPreferences preferences;
    preferences.showsMenuBarIcon = reader.truth("showsMenuBarIcon").value_or(true);
    preferences.fnTripleTapToggles = reader.truth("fnTripleTapToggles").value_or(false);
    preferences.checksForUpdates = reader.truth("checksForUpdates").value_or(true);
    preferences.welcomeCompleted = reader.truth("welcomeCompleted").value_or(false);
    if (const JSONValue* shortcuts = reader.member("shortcuts"))
        preferences.shortcuts = commandShortcutsFromJSON(*shortcuts);
    preferences.extras = reader.extras();
    return preferences;
}

}  // namespace orvanta

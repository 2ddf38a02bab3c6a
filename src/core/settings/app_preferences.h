#pragma once
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include "core/combos/combo.h"
#include "core/json/json_value.h"

namespace orvanta {

// The commands that can have a global shortcut; the raw value is also the stored key.
enum class AppCommand : uint8_t {
    showHide,
    clickToType,
    cheatsheetList,
    editCheatsheet,
    themeStudio,
    settings
};

std::span<const AppCommand, 6> allAppCommands();
std::string_view rawValue(AppCommand command);
std::optional<AppCommand> appCommandFromRawValue(std::string_view text);

// The global shortcuts of the commands. Only what the person set is stored, so a command they never
// touched follows the defaults of whichever version reads the settings; entries this version cannot
// read, and keys naming commands it does not know, are carried through unchanged.
struct CommandShortcuts {
    std::map<AppCommand, Combo> assigned;  // a command without a combination has no entry
    std::set<AppCommand> chosen;           // set by the person, to nothing included
    std::map<AppCommand, JSONValue> unread;
    JSONObject extras;

    CommandShortcuts() = default;
    explicit CommandShortcuts(std::map<AppCommand, Combo> assigned) : assigned(std::move(assigned)) {}

    // Show and hide on ⌃⌥⌘K, Click to Type on ⌃⌥⌘T, nothing else.
    static const CommandShortcuts& defaults();

    std::optional<Combo> combo(AppCommand command) const;
    bool isChosen(AppCommand command) const { return chosen.contains(command); }
    // None clears the command's shortcut; either way the choice is the person's and is stored.
    void set(std::optional<Combo> combo, AppCommand command);
    void restoreDefault(AppCommand command);

    bool operator==(const CommandShortcuts&) const = default;
};

// Starts from extras; then each command's unread value as it was, or, for a chosen command, its
// combination or null.
JSONValue toJSON(const CommandShortcuts& shortcuts);
// Never fails: a value that is not an object gives the defaults (and is dropped). null clears a
// command; a value that is not a combination is held in unread and leaves the default.
CommandShortcuts commandShortcutsFromJSON(const JSONValue& json);

// The application-wide choices. Keys this version does not know are kept in extras and written back.
struct AppPreferences {
    static constexpr std::string_view defaultsKey = "app.v1";

    bool showsMenuBarIcon = true;
    bool fnTripleTapToggles = false;  // most keyboards never send fn to X
    CommandShortcuts shortcuts = CommandShortcuts::defaults();
    bool checksForUpdates = true;
    bool welcomeCompleted = false;
    JSONObject extras;

    bool operator==(const AppPreferences&) const = default;
};

// extras first, then the five fields over any extra of the same name.
JSONValue toJSON(const AppPreferences& preferences);
// Fails only on a value that is not an object ("app.v1 is not a JSON object"). A boolean of another
// type takes its default and is not written back.
std::expected<AppPreferences, DecodeError> appPreferencesFromJSON(const JSONValue& json);

}  // namespace orvanta

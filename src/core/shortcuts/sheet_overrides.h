#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/combos/key_signature.h"
#include "core/json/json_value.h"

namespace orvanta {

// A shortcut the person added to an application's sheet by hand.
struct AddedShortcut {
    static constexpr std::string_view defaultGroup = "Added";

    std::vector<KeySignature> keys;  // one or two steps
    std::string name;                // at most 120 characters, never blank
    std::string group;               // at most 120 characters
    JSONObject extras;               // members of the stored entry this version does not read

    bool operator==(const AddedShortcut&) const = default;
};

// Why a shortcut could not be added to a sheet.
enum class AddShortcutError : uint8_t {
    // The keys have no written form that reads back as the same keys: a key code of no key, a blank
    // or several characters as the key, no key at all, or not one or two steps. The file would hold a
    // text that every later reading refuses.
    unreadableKeys,
    blankName,  // nothing is left of the name once invisible characters and blanks are gone
};

// "unreadableKeys", "blankName".
std::string_view rawValue(AddShortcutError error);

// One person's edits of one application's cheatsheet: new names, hidden shortcuts and shortcuts added
// by hand. Shortcuts are named by their canonical key text (KeySpec::format), so two spellings of the
// same keys meet in one entry. What a reader could not use is carried and written back, so that a
// sheet from a newer version, or edited by hand, loses nothing when this version saves it.
struct SheetOverrides {
    static constexpr int64_t currentVersion = 1;
    static constexpr std::string_view fileExtension = "orvantasheet";
    static constexpr int maxTextLength = 120;  // characters of the application name, names and groups

    int64_t version = currentVersion;
    std::string bundleID;
    std::string appName;
    std::map<std::string, std::string, std::less<>> renamed;  // new name by key text
    std::set<std::string, std::less<>> hidden;                // key texts
    std::vector<AddedShortcut> added;                         // in file order
    // Entries of "rename", "hide" and "add" that did not read, each as {"rename": {key: value}},
    // {"hide": element} or {"add": element}.
    JSONArray unparsed;
    // Top-level members not read, the unread members of "app" under "app", and a "rename", "hide" or
    // "add" that is not of its kind.
    JSONObject extras;

    // Nothing edited and nothing carried; the version and the application do not count.
    bool isEmpty() const;

    // The application's identifier (the desktop-entry id on this system): what layers accept too.
    static bool isValidBundleID(std::string_view text);
    // A name, group or application name as a sheet keeps it: control, direction and invisible
    // characters removed (line breaks become line feeds), then cut to 120 characters.
    static std::string cleanText(std::string_view text);
    // True when the text is empty or white space and line ends only.
    static bool isBlank(std::string_view text);
    // The keys as the file will read them back, or nothing when their written form would be refused
    // or would name other keys.
    static std::optional<std::vector<KeySignature>> canonicalKeys(std::span<const KeySignature> keys);

    // Appends a shortcut with the name and group cleaned as a file's would be (a blank group is the
    // default group), and the keys in the form the file will read back.
    std::expected<void, AddShortcutError> add(std::span<const KeySignature> keys, std::string_view name,
                                              std::string_view group = AddedShortcut::defaultGroup);

    bool operator==(const SheetOverrides&) const = default;
};

}  // namespace orvanta

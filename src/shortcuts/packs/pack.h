#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/brand.h"
#include "core/combos/key_signature.h"
#include "core/json/json_value.h"
#include "core/keys/key_id.h"

namespace orvanta {

// One shortcut of a pack: one keystroke, or two for a two-step chord.
struct PackEntry {
    std::vector<KeySignature> keys;
    std::string name;
    std::optional<std::string> command;  // the application's own name for what the shortcut runs
    bool isAlias = false;                // read and written back; merged like any other entry
    JSONObject extras;                   // members the reader never looked up, written back

    // One keystroke of a character key other than Space, with no modifier but shift.
    bool isTool() const;

    bool operator==(const PackEntry&) const = default;
};

struct PackGroup {
    std::string name;
    std::vector<PackEntry> entries;  // "shortcuts" in the file
    JSONObject extras;

    bool operator==(const PackGroup&) const = default;
};

// The shortcuts of one application or family of applications, as shipped in the program's resources.
// Applications are named by their desktop-entry id without ".desktop".
struct Pack {
    static constexpr int64_t currentVersion = 1;
    static constexpr std::string_view fileExtension = Brand::packExtension;

    int64_t version = currentVersion;
    std::string app;
    std::vector<std::string> bundleIDs;
    std::vector<std::string> bundleIDPrefixes;
    std::string source;
    std::string reviewed;
    std::vector<PackGroup> groups;
    JSONObject extras;

    // Every entry of every group, in file order.
    std::vector<PackEntry> entries() const;

    bool operator==(const Pack&) const = default;
};

// Why a pack file was refused. It carries no sentence for the person; description() is for logs.
struct PackError {
    enum class Kind : uint8_t {
        unsupportedVersion,  // "version" is a whole number below 1; `version` carries it
        missingField,        // a required value is absent or of the wrong type; `path` names it
        badKeys,             // an entry's "keys" text does not read; `entry` and `value` carry both
        notJSON,             // not JSON, the top level is not an object, or the file could not be read
    };
    Kind kind = Kind::notJSON;
    int64_t version = 0;
    std::string path;
    std::string entry;
    std::string value;

    static PackError unsupportedVersion(int64_t version) {
        return {Kind::unsupportedVersion, version, {}, {}, {}};
    }
    static PackError missingField(std::string path) {
        return {Kind::missingField, 0, std::move(path), {}, {}};
    }
    static PackError badKeys(std::string entry, std::string value) {
        return {Kind::badKeys, 0, {}, std::move(entry), std::move(value)};
    }
    static PackError notJSON() { return {}; }

    // One line naming the case and its values, such as missingField(groups[0].name).
    std::string description() const;

    bool operator==(const PackError&) const = default;
};

// The keys a pack's single unmodified entries may put on the board as tools: every character key but
// Space.
bool isToolKey(KeyID key);

}  // namespace orvanta

#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/log/log.h"
#include "system/defaults/user_defaults.h"

namespace orvanta {

// The wall clock the stores stamp kept-aside data with; tests pass a fixed one.
using WallClock = std::function<std::chrono::system_clock::time_point()>;
WallClock systemWallClock();

// One key of a user-defaults domain that holds a settings value as JSON text stored as data. Stored data
// that cannot be read is never lost: before the first write replaces it, it is kept under the key followed
// by ".bad-" and the UTC time (yyyyMMdd-HHmmss), and that is logged.
class SettingsSlot final {
public:
    SettingsSlot(UserDefaults& defaults, std::string_view key, WallClock clock);

    // The JSON tree stored under the key, or nothing when there is none or it cannot be parsed; data
    // that is there but unreadable is remembered for keeping aside.
    std::optional<JSONValue> read();
    // The value read parsed but its type rejected it: it is kept aside as well.
    void rejectRead();
    // Writes the bytes under the key, keeping unreadable data aside first.
    void write(std::string bytes);

    const std::string& key() const { return key_; }
    // The key unreadable data was kept under, once it has been.
    const std::optional<std::string>& keptUnder() const { return keptUnder_; }

    // "overlay.v1.bad-20261213-181500".
    static std::string badKey(std::string_view key, std::chrono::system_clock::time_point at);

private:
    UserDefaults& defaults_;
    std::string key_;
    WallClock clock_;
    std::optional<DefaultsValue> unread_;  // stored data no reader took, until it is kept aside
    std::optional<DefaultsValue> lastRead_;
    std::optional<std::string> keptUnder_;
    Logger log_;
};

// What a person hears when a change of the settings could not be written, by the cause: on the board,
// and from the command-line tool.
std::string settingsNotSaved(SaveProblem problem);

// Compact JSON text of a tree, the stored form of every settings value; fails on a non-finite number.
std::expected<std::string, JSONError> encodeSettings(const JSONValue& tree);

}  // namespace orvanta

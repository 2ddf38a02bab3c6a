#include "app/shell/settings_slot.h"

#include <fmt/format.h>
#include <ctime>

#include "core/brand.h"
#include "system/defaults/file_user_defaults.h"

namespace orvanta {

WallClock systemWallClock() {
    return [] { return std::chrono::system_clock::now(); };
}

SettingsSlot::SettingsSlot(UserDefaults& defaults, std::string_view key, WallClock clock)
    : defaults_(defaults), key_(key), clock_(std::move(clock)), log_(LogCategory::settings) {}

std::optional<JSONValue> SettingsSlot::read() {
    lastRead_ = defaults_.value(key_);
    if (!lastRead_)
        return std::nullopt;
    if (const auto* data = std::get_if<DefaultsData>(&*lastRead_)) {
        // Any size the settings file may hold: a value the file could be read with is never refused for
        // its size alone.
        if (auto tree = JSONValue::parse(data->bytes, FileUserDefaults::maxFileBytes))
            return std::move(*tree);
    }
    rejectRead();
    return std::nullopt;
}

void SettingsSlot::rejectRead() {
    if (!lastRead_ || unread_)
        return;
    unread_ = lastRead_;
    log_.error(
        "{} could not be read; defaults are in use, and the stored data is kept aside before it is "
        "replaced",
        key_);
}

void SettingsSlot::write(std::string bytes) {
    if (unread_) {
        std::string aside = badKey(key_, clock_());
        defaults_.set(aside, std::move(*unread_));
        unread_.reset();
        keptUnder_ = aside;
        log_.error("the unreadable data of {} was kept under {}", key_, aside);
    }
    defaults_.set(key_, DefaultsData{std::move(bytes)});
}

std::string SettingsSlot::badKey(std::string_view key, std::chrono::system_clock::time_point at) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{}.bad-{:04}{:02}{:02}-{:02}{:02}{:02}", key, utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::string settingsNotSaved(SaveProblem problem) {
    const std::string could = std::string(Brand::name) + " could not save your settings";
    switch (problem) {
        case SaveProblem::noSpace:
            return could + ": the disk is full. Free some space on it, then change a setting again.";
        case SaveProblem::notWritable:
            return could +
                   ": the folder that keeps them cannot be written. Check that it can be, then change a "
                   "setting again.";
        case SaveProblem::tooLarge:
            return could +
                   ": a setting is larger than the settings file may hold. Take it out of the file, then "
                   "change a setting again.";
        case SaveProblem::other:
            break;
    }
    return could +
           ". Check that their folder can be written and the disk has room, then change a setting again.";
}

std::expected<std::string, JSONError> encodeSettings(const JSONValue& tree) {
    return tree.write(JSONStyle::compact);
}

}  // namespace orvanta

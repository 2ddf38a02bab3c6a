#include "app/shell/settings_slot.h"

#include <fmt/format.h>
#include <ctime>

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
        if (auto tree = JSONValue::parse(data->bytes))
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

std::expected<std::string, JSONError> encodeSettings(const JSONValue& tree) {
    return tree.write(JSONStyle::compact);
}

}  // namespace orvanta

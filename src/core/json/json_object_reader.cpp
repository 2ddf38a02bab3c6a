#include <cmath>

#include "core/json/json_value.h"

namespace orvanta {

namespace {

constexpr double twoTo63 = 9223372036854775808.0;

// Compares an integer with a float that is not NaN exactly, without rounding the integer to a float.
int compareExactly(std::int64_t integer, double value) {
    if (value >= twoTo63) {
        return -1;
    }
    if (value < -twoTo63) {
        return 1;
    }
    const double whole = std::trunc(value);
    const auto wholeInteger = static_cast<std::int64_t>(whole);
    if (integer != wholeInteger) {
        return integer < wholeInteger ? -1 : 1;
    }
    if (value == whole) {
        return 0;
    }
    return value > whole ? -1 : 1;
}

}  // namespace

JSONObjectReader::JSONObjectReader(std::optional<JSONValue> value, std::string path)
    : path_(std::move(path)) {
    if (value) {
        if (JSONObject* object = value->asObject()) {
            object_ = std::move(*object);
        }
    }
}

std::string JSONObjectReader::pathOf(std::string_view key) const {
    if (path_.empty()) {
        return std::string(key);
    }
    std::string path;
    path.reserve(path_.size() + 1 + key.size());
    path += path_;
    path += '.';
    path += key;
    return path;
}

const JSONValue* JSONObjectReader::lookUp(std::string_view key) {
    if (known_.find(key) == known_.end()) {
        known_.emplace(key);
    }
    auto member = object_.find(key);
    return member == object_.end() ? nullptr : &member->second;
}

std::optional<JSONValue> JSONObjectReader::value(std::string_view key) {
    if (const JSONValue* member = lookUp(key)) {
        return *member;
    }
    return std::nullopt;
}

std::string JSONObjectReader::string(std::string_view key, std::string_view defaultValue) {
    const JSONValue* member = lookUp(key);
    if (member == nullptr) {
        return std::string(defaultValue);
    }
    if (const std::string* text = member->asString()) {
        return *text;
    }
    markUnread(key, *member, JSONValue(defaultValue));
    return std::string(defaultValue);
}

std::optional<std::string> JSONObjectReader::optionalString(std::string_view key,
                                                            std::optional<std::string> defaultValue) {
    const JSONValue* member = lookUp(key);
    if (member == nullptr) {
        return defaultValue;
    }
    if (member->isNull()) {
        return std::nullopt;
    }
    if (const std::string* text = member->asString()) {
        return *text;
    }
    markUnread(key, *member, defaultValue ? JSONValue(*defaultValue) : JSONValue());
    return defaultValue;
}

std::int64_t JSONObjectReader::integer(std::string_view key, std::int64_t defaultValue, ClosedRange in) {
    const JSONValue* member = lookUp(key);
    if (member == nullptr) {
        return defaultValue;
    }
    const JSONNumber* number = member->asNumber();
    if (number == nullptr) {
        markUnread(key, *member, JSONValue(defaultValue));
        return defaultValue;
    }
    if (!number->isFinite()) {
        return defaultValue;
    }
    // A whole number inside the range is answered exactly, even where a float would round it.
    if (auto exact = number->int64(); exact && !std::isnan(in.lower) && !std::isnan(in.upper) &&
                                      compareExactly(*exact, in.lower) >= 0 &&
                                      compareExactly(*exact, in.upper) <= 0) {
        return *exact;
    }
    const double truncated = std::trunc(in.clamp(number->value()));
    if (!(truncated >= -twoTo63 && truncated < twoTo63)) {
        return defaultValue;
    }
    return static_cast<std::int64_t>(truncated);
}

double JSONObjectReader::number(std::string_view key, double defaultValue) {
    const JSONValue* member = lookUp(key);
    if (member == nullptr) {
        return defaultValue;
    }
    if (const JSONNumber* number = member->asNumber()) {
        return number->isFinite() ? number->value() : defaultValue;
    }
    markUnread(key, *member, JSONValue(defaultValue));
    return defaultValue;
}

double JSONObjectReader::number(std::string_view key, double defaultValue, ClosedRange in) {
    return in.clamp(number(key, defaultValue));
}

void JSONObjectReader::markUnread(std::string_view key, JSONValue raw, JSONValue readAs) {
    lookUp(key);
    // Only values that can be written back are kept, so a tree they are restored into stays writable.
    if (!raw.isEncodable()) {
        return;
    }
    unread_.insert_or_assign(pathOf(key), UnreadValue{std::move(raw), std::move(readAs)});
}

void JSONObjectReader::absorb(const UnreadValues& unread) {
    for (const auto& [path, value] : unread) {
        unread_.insert_or_assign(path, value);
    }
}

JSONObject JSONObjectReader::extras() const {
    JSONObject extras;
    for (const auto& [key, member] : object_) {
        if (known_.find(key) == known_.end()) {
            extras.emplace(key, member);
        }
    }
    return extras;
}

}  // namespace orvanta

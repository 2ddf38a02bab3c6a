#include "core/json/json_object_reader.h"

#include <cmath>

#include "core/json/document_limits.h"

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

const JSONObject& noMembers() {
    static const JSONObject empty;
    return empty;
}

}  // namespace

JSONObjectReader::JSONObjectReader(const JSONValue& value, std::string path)
    : object_(value.isObject() ? value.asObject() : &noMembers()), path_(std::move(path)) {}

JSONObjectReader::JSONObjectReader(JSONValue&& value, std::string path)
    : object_(&noMembers()), path_(std::move(path)) {
    adopt(std::move(value));
}

JSONObjectReader::JSONObjectReader(std::optional<JSONValue> value, std::string path)
    : object_(&noMembers()), path_(std::move(path)) {
    if (value) {
        adopt(std::move(*value));
    }
}

JSONObjectReader::JSONObjectReader(const JSONObject& object, std::string path)
    : object_(&object), path_(std::move(path)) {}

JSONObjectReader::JSONObjectReader(JSONObject&& object, std::string path)
    : owned_(std::move(object)), object_(&*owned_), path_(std::move(path)) {}

void JSONObjectReader::adopt(JSONValue&& value) {
    if (JSONObject* object = value.asObject()) {
        owned_ = std::move(*object);
        object_ = &*owned_;
    }
}

JSONObjectReader::JSONObjectReader(const JSONObjectReader& other)
    : owned_(other.owned_),
      object_(owned_ ? &*owned_ : other.object_),
      path_(other.path_),
      known_(other.known_),
      unread_(other.unread_) {}

JSONObjectReader::JSONObjectReader(JSONObjectReader&& other) noexcept
    : owned_(std::move(other.owned_)),
      object_(owned_ ? &*owned_ : other.object_),
      path_(std::move(other.path_)),
      known_(std::move(other.known_)),
      unread_(std::move(other.unread_)) {}

JSONObjectReader& JSONObjectReader::operator=(const JSONObjectReader& other) {
    if (this != &other) {
        *this = JSONObjectReader(other);
    }
    return *this;
}

JSONObjectReader& JSONObjectReader::operator=(JSONObjectReader&& other) noexcept {
    owned_ = std::move(other.owned_);
    object_ = owned_ ? &*owned_ : other.object_;
    path_ = std::move(other.path_);
    known_ = std::move(other.known_);
    unread_ = std::move(other.unread_);
    return *this;
}

const JSONValue* JSONObjectReader::present(std::string_view key) {
    const JSONValue* found = lookUp(key);
    return found == nullptr || found->isNull() ? nullptr : found;
}

std::expected<const JSONValue*, DecodeError> JSONObjectReader::required(std::string_view key) {
    const JSONValue* found = lookUp(key);
    if (found == nullptr) {
        return std::unexpected(
            DecodeError{DecodeError::Kind::keyNotFound, pathOf(key), "Missing \"" + std::string(key) + "\""});
    }
    if (found->isNull()) {
        return std::unexpected(DecodeError{DecodeError::Kind::valueNotFound, pathOf(key),
                                           "\"" + std::string(key) + "\" is null"});
    }
    return found;
}

const std::string* JSONObjectReader::text(std::string_view key) {
    const JSONValue* found = lookUp(key);
    return found ? found->asString() : nullptr;
}

std::optional<bool> JSONObjectReader::truth(std::string_view key) {
    const JSONValue* found = lookUp(key);
    return found ? found->asBool() : std::nullopt;
}

std::optional<double> JSONObjectReader::finiteNumber(std::string_view key) {
    const JSONValue* found = lookUp(key);
    const JSONNumber* number = found ? found->asNumber() : nullptr;
    if (number == nullptr || !number->isFinite()) {
        return std::nullopt;
    }
    return number->value();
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
    auto member = object_->find(key);
    return member == object_->end() ? nullptr : &member->second;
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
    std::size_t dropped = 0;
    for (const auto& [key, member] : *object_) {
        if (known_.find(key) != known_.end()) {
            continue;
        }
        if (extras.size() < DocumentLimits::maxEntries) {
            extras.emplace_hint(extras.end(), key, member);
        } else {
            ++dropped;
        }
    }
    if (dropped > 0) {
        DocumentLimits::logDropped(path_.empty() ? std::string_view("the unknown members") : path_, dropped);
    }
    return extras;
}

}  // namespace orvanta

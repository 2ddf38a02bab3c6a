#include "core/json/json_value.h"

#include <cmath>
#include <limits>

namespace orvanta {

namespace {

constexpr double twoTo63 = 9223372036854775808.0;
constexpr double twoTo64 = 18446744073709551616.0;

bool isWhole(double value) {
    return std::isfinite(value) && std::trunc(value) == value;
}

void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

JSONNumber::JSONNumber(std::uint64_t value) {
    // Small unsigned values live as signed ones, so each whole number has one representation.
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        repr_ = static_cast<std::int64_t>(value);
    } else {
        repr_ = value;
    }
}

double JSONNumber::value() const {
    return std::visit([](auto number) { return static_cast<double>(number); }, repr_);
}

bool JSONNumber::isFinite() const {
    const double* number = std::get_if<double>(&repr_);
    return number == nullptr || std::isfinite(*number);
}

std::optional<std::int64_t> JSONNumber::int64() const {
    if (const auto* exact = std::get_if<std::int64_t>(&repr_)) {
        return *exact;
    }
    if (const auto* number = std::get_if<double>(&repr_)) {
        if (isWhole(*number) && *number >= -twoTo63 && *number < twoTo63) {
            return static_cast<std::int64_t>(*number);
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> JSONNumber::uint64() const {
    if (const auto* exact = std::get_if<std::uint64_t>(&repr_)) {
        return *exact;
    }
    if (const auto* exact = std::get_if<std::int64_t>(&repr_)) {
        if (*exact >= 0) {
            return static_cast<std::uint64_t>(*exact);
        }
        return std::nullopt;
    }
    const double number = std::get<double>(repr_);
    if (isWhole(number) && number >= 0 && number < twoTo64) {
        return static_cast<std::uint64_t>(number);
    }
    return std::nullopt;
}

std::size_t JSONNumber::hash() const {
    // Equal numbers may be held differently (5 and 5.0), so whole numbers hash by their exact value.
    if (auto exact = int64()) {
        return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(*exact));
    }
    if (auto exact = uint64()) {
        return std::hash<std::uint64_t>{}(*exact);
    }
    return std::hash<double>{}(value());
}

bool operator==(const JSONNumber& a, const JSONNumber& b) {
    // Exact comparison of the values denoted, so that it stays transitive beyond 2^53.
    const auto* aFloat = std::get_if<double>(&a.repr_);
    const auto* bFloat = std::get_if<double>(&b.repr_);
    if (aFloat != nullptr && bFloat != nullptr) {
        return *aFloat == *bFloat;
    }
    if (aFloat == nullptr && bFloat == nullptr) {
        return a.repr_ == b.repr_;
    }
    const JSONNumber& exact = aFloat == nullptr ? a : b;
    const JSONNumber& floating = aFloat == nullptr ? b : a;
    if (const auto* signedValue = std::get_if<std::int64_t>(&exact.repr_)) {
        return floating.int64() == *signedValue;
    }
    return floating.uint64() == std::get<std::uint64_t>(exact.repr_);
}

std::optional<double> JSONValue::asDouble() const {
    if (const JSONNumber* number = asNumber()) {
        return number->value();
    }
    return std::nullopt;
}

std::optional<bool> JSONValue::asBool() const {
    if (const bool* truth = std::get_if<bool>(&storage_)) {
        return *truth;
    }
    return std::nullopt;
}

const JSONValue* JSONValue::find(std::string_view key) const {
    const JSONObject* object = asObject();
    if (object == nullptr) {
        return nullptr;
    }
    auto member = object->find(key);
    return member == object->end() ? nullptr : &member->second;
}

JSONValue* JSONValue::find(std::string_view key) {
    return const_cast<JSONValue*>(std::as_const(*this).find(key));
}

JSONValue& JSONValue::set(std::string_view key, JSONValue value) {
    if (!isObject()) {
        storage_ = JSONObject{};
    }
    auto& object = std::get<JSONObject>(storage_);
    auto [member, inserted] = object.insert_or_assign(std::string(key), std::move(value));
    return member->second;
}

bool JSONValue::isEncodable() const {
    switch (kind()) {
        case Kind::number:
            return asNumber()->isFinite();
        case Kind::object:
            for (const auto& [key, member] : *asObject()) {
                if (!member.isEncodable()) {
                    return false;
                }
            }
            return true;
        case Kind::array:
            for (const JSONValue& element : *asArray()) {
                if (!element.isEncodable()) {
                    return false;
                }
            }
            return true;
        case Kind::string:
        case Kind::boolean:
        case Kind::null:
            return true;
    }
    return true;
}

std::size_t JSONValue::hash() const {
    std::size_t seed = storage_.index();
    switch (kind()) {
        case Kind::string:
            combine(seed, std::hash<std::string_view>{}(*asString()));
            break;
        case Kind::number:
            combine(seed, asNumber()->hash());
            break;
        case Kind::boolean:
            combine(seed, *asBool() ? 1 : 2);
            break;
        case Kind::object:
            // Members are held sorted, so equal objects feed their members in the same order.
            combine(seed, asObject()->size());
            for (const auto& [key, member] : *asObject()) {
                combine(seed, std::hash<std::string_view>{}(key));
                combine(seed, member.hash());
            }
            break;
        case Kind::array:
            combine(seed, asArray()->size());
            for (const JSONValue& element : *asArray()) {
                combine(seed, element.hash());
            }
            break;
        case Kind::null:
            break;
    }
    return seed;
}

bool operator==(const JSONValue& a, const JSONValue& b) {
    return a.storage_ == b.storage_;
}

void JSONValue::restore(const UnreadValue& unread, std::span<const std::string> at) {
    JSONObject* object = asObject();
    if (object == nullptr || at.empty()) {
        return;
    }
    auto member = object->find(at.front());
    if (at.size() == 1) {
        const bool holdsSubstitute =
            member == object->end() ? unread.readAs.isNull() : member->second == unread.readAs;
        if (holdsSubstitute) {
            object->insert_or_assign(at.front(), unread.raw);
        }
        return;
    }
    if (member != object->end()) {
        member->second.restore(unread, at.subspan(1));
    }
}

JSONValue JSONValue::restoring(const UnreadValue& unread, std::span<const std::string> at) const& {
    JSONValue copy = *this;
    copy.restore(unread, at);
    return copy;
}

JSONValue JSONValue::restoring(const UnreadValue& unread, std::span<const std::string> at) && {
    restore(unread, at);
    return std::move(*this);
}

DecodeError DecodeError::under(std::string_view key) && {
    path = path.empty() ? std::string(key) : std::string(key) + "." + path;
    return std::move(*this);
}

std::string_view caseName(DecodeError::Kind kind) {
    switch (kind) {
        case DecodeError::Kind::dataCorrupted:
            return "dataCorrupted";
        case DecodeError::Kind::typeMismatch:
            return "typeMismatch";
        case DecodeError::Kind::keyNotFound:
            return "keyNotFound";
        case DecodeError::Kind::valueNotFound:
            break;
    }
    return "valueNotFound";
}

std::string_view message(const DecodeError& error) {
    return error.description;
}

double ClosedRange::clamp(double value) const {
    if (!(value > lower)) {
        value = lower;
    }
    if (value > upper) {
        value = upper;
    }
    return value;
}

}  // namespace orvanta

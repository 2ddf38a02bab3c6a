#pragma once
// Helpers shared by the JSON readers of this folder.
#include <expected>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta::combosdetail {

inline DecodeError decodeError(DecodeError::Kind kind, std::string_view key, std::string description) {
    return DecodeError{kind, std::string(key), std::move(description)};
}

// A member that must be present and not null.
inline std::expected<const JSONValue*, DecodeError> requiredMember(const JSONValue& json,
                                                                   std::string_view key) {
    const JSONValue* member = json.find(key);
    if (member == nullptr)
        return std::unexpected(
            decodeError(DecodeError::Kind::keyNotFound, key, "Missing \"" + std::string(key) + "\""));
    if (member->isNull())
        return std::unexpected(
            decodeError(DecodeError::Kind::valueNotFound, key, "\"" + std::string(key) + "\" is null"));
    return member;
}

// A member that may be left out or null.
inline const JSONValue* optionalMember(const JSONValue& json, std::string_view key) {
    const JSONValue* member = json.find(key);
    return member == nullptr || member->isNull() ? nullptr : member;
}

// The error of a nested read, placed under the member's key.
inline DecodeError nested(DecodeError error, std::string_view key) {
    error.path = error.path.empty() ? std::string(key) : std::string(key) + "." + error.path;
    return error;
}

}  // namespace orvanta::combosdetail

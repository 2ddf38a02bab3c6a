#include "core/geometry/key_cap.h"

namespace orvanta {
namespace {

constexpr std::array<CapRole, 6> roles{CapRole::alpha,    CapRole::modifier, CapRole::accent,
                                       CapRole::function, CapRole::space,    CapRole::arrow};
constexpr std::array<std::string_view, 6> roleNames{"alpha",    "modifier", "accent",
                                                    "function", "space",    "arrow"};

}  // namespace

std::span<const CapRole, 6> allCapRoles() {
    return roles;
}

std::string_view rawValue(CapRole role) {
    return roleNames[static_cast<std::size_t>(role)];
}

std::optional<CapRole> capRoleFromRawValue(std::string_view text) {
    for (CapRole role : roles) {
        if (rawValue(role) == text)
            return role;
    }
    return std::nullopt;
}

JSONValue toJSON(CapRole value) {
    return JSONValue(rawValue(value));
}

std::expected<CapRole, DecodeError> capRoleFromJSON(const JSONValue& json) {
    const std::string* text = json.asString();
    if (text == nullptr) {
        return std::unexpected(
            DecodeError{DecodeError::Kind::typeMismatch, {}, "Expected the text of a cap role"});
    }
    if (auto value = capRoleFromRawValue(*text))
        return *value;
    return std::unexpected(
        DecodeError{DecodeError::Kind::dataCorrupted, {}, "Unknown cap role \"" + *text + "\""});
}

}  // namespace orvanta

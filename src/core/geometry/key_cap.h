#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "core/geometry/key_label.h"
#include "core/geometry/key_shape.h"
#include "core/json/json_value.h"
#include "core/keys/key_id.h"

namespace orvanta {

// The look class of a cap: the theme gives each role its own fill and legend colour.
enum class CapRole : uint8_t { alpha, modifier, accent, function, space, arrow };

std::span<const CapRole, 6> allCapRoles();
std::string_view rawValue(CapRole role);
std::optional<CapRole> capRoleFromRawValue(std::string_view text);

// One cap of the board.
struct KeyCap {
    KeyID id;
    KeyShape shape;
    CapRole role;
    // What the cap always prints; none for the character keys and the space bar, whose legends come
    // from the keyboard layout.
    std::optional<KeyLabel> fixedLabel;

    bool operator==(const KeyCap&) const = default;
};

// The JSON form is the raw value; a text that names no case, or any other JSON, fails to read.
JSONValue toJSON(CapRole value);
std::expected<CapRole, DecodeError> capRoleFromJSON(const JSONValue& json);

}  // namespace orvanta

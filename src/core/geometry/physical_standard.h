#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta {

// The physical arrangement of the keys around enter and the shifts.
enum class PhysicalStandard : uint8_t { ansi, iso, jis };

std::span<const PhysicalStandard, 3> allPhysicalStandards();
std::string_view rawValue(PhysicalStandard standard);
std::optional<PhysicalStandard> physicalStandardFromRawValue(std::string_view text);

// The JSON form is the raw value; a text that names no case, or any other JSON, fails to read.
JSONValue toJSON(PhysicalStandard value);
std::expected<PhysicalStandard, DecodeError> physicalStandardFromJSON(const JSONValue& json);

}  // namespace orvanta

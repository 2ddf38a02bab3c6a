#include "core/geometry/physical_standard.h"

namespace orvanta {
namespace {

constexpr std::array<PhysicalStandard, 3> standards{PhysicalStandard::ansi, PhysicalStandard::iso,
                                                    PhysicalStandard::jis};
constexpr std::array<std::string_view, 3> standardNames{"ansi", "iso", "jis"};

}  // namespace

std::span<const PhysicalStandard, 3> allPhysicalStandards() {
    return standards;
}

std::string_view rawValue(PhysicalStandard standard) {
    return standardNames[static_cast<std::size_t>(standard)];
}

std::optional<PhysicalStandard> physicalStandardFromRawValue(std::string_view text) {
    for (PhysicalStandard standard : standards) {
        if (rawValue(standard) == text)
            return standard;
    }
    return std::nullopt;
}

JSONValue toJSON(PhysicalStandard value) {
    return JSONValue(rawValue(value));
}

std::expected<PhysicalStandard, DecodeError> physicalStandardFromJSON(const JSONValue& json) {
    const std::string* text = json.asString();
    if (text == nullptr) {
        return std::unexpected(
            DecodeError{DecodeError::Kind::typeMismatch, {}, "Expected the text of a physical standard"});
    }
    if (auto value = physicalStandardFromRawValue(*text))
        return *value;
    return std::unexpected(
        DecodeError{DecodeError::Kind::dataCorrupted, {}, "Unknown physical standard \"" + *text + "\""});
}

}  // namespace orvanta

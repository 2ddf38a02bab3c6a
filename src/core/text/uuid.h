#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvanta {

// A 128-bit identifier for themes, layers, profiles and sheets. The text form is the 8-4-4-4-12 hex
// form; files may hold either letter case, and the program always writes upper case.
struct UUID {
    std::array<uint8_t, 16> bytes{};

    // Only the exact 36-character form: no braces, spaces, "urn:uuid:" prefix or missing hyphens.
    static std::optional<UUID> parse(std::string_view text);
    // A version 4 identifier from the given random bytes (the version and variant bits are set).
    static UUID random(std::span<const uint8_t, 16> randomBytes);
    // A version 4 identifier from std::random_device.
    static UUID random();

    std::string string() const;

    bool operator==(const UUID&) const = default;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::UUID> {
    std::size_t operator()(const orvanta::UUID& uuid) const noexcept;
};

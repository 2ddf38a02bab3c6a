#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace orvanta {

// The refusals of theme data. It carries no words: each place that shows a theme problem words it.
struct ThemeError {
    enum class Kind : std::uint8_t { unsupportedVersion, badColor, notJSON, missingName, tooLarge };

    struct UnsupportedVersion {
        std::int64_t version = 0;
        bool operator==(const UnsupportedVersion&) const = default;
    };
    struct BadColor {
        std::string field;  // dotted path of the member; empty when the text came from nowhere
        std::string value;  // the member's compact text
        bool operator==(const BadColor&) const = default;
    };
    struct NotJSON {
        bool operator==(const NotJSON&) const = default;
    };
    struct MissingName {
        bool operator==(const MissingName&) const = default;
    };
    struct TooLarge {
        bool operator==(const TooLarge&) const = default;
    };
    // The alternatives follow the order of Kind.
    using Case = std::variant<UnsupportedVersion, BadColor, NotJSON, MissingName, TooLarge>;

    Case value;

    static ThemeError unsupportedVersion(std::int64_t version) { return {UnsupportedVersion{version}}; }
    static ThemeError badColor(std::string field, std::string value) {
        return {BadColor{std::move(field), std::move(value)}};
    }
    static ThemeError notJSON() { return {NotJSON{}}; }
    static ThemeError missingName() { return {MissingName{}}; }
    static ThemeError tooLarge() { return {TooLarge{}}; }

    Kind kind() const { return static_cast<Kind>(value.index()); }
    bool operator==(const ThemeError&) const = default;
};

// The case name ("badColor"...).
std::string_view rawValue(ThemeError::Kind kind);
std::optional<ThemeError::Kind> themeErrorKindFromRawValue(std::string_view text);

}  // namespace orvanta

#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace orvanta {

// The refusals of theme data. It carries no words: each place that shows a theme problem words it.
struct ThemeError {
    enum class Kind : std::uint8_t { unsupportedVersion, badColor, notJSON, missingName, tooLarge };

    Kind kind = Kind::notJSON;
    std::int64_t version = 0;  // unsupportedVersion: the version read
    std::string field;         // badColor: dotted path of the member; empty when the text came from nowhere
    std::string value;         // badColor: the member's compact text

    static ThemeError unsupportedVersion(std::int64_t version) {
        return {Kind::unsupportedVersion, version, {}, {}};
    }
    static ThemeError badColor(std::string field, std::string value) {
        return {Kind::badColor, 0, std::move(field), std::move(value)};
    }
    static ThemeError notJSON() { return {Kind::notJSON, 0, {}, {}}; }
    static ThemeError missingName() { return {Kind::missingName, 0, {}, {}}; }
    static ThemeError tooLarge() { return {Kind::tooLarge, 0, {}, {}}; }

    bool operator==(const ThemeError&) const = default;
};

// "unsupportedVersion", "badColor", "notJSON", "missingName", "tooLarge".
std::string_view caseName(ThemeError::Kind kind);

}  // namespace orvanta

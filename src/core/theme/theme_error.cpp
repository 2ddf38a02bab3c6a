#include "core/theme/theme_error.h"

#include <array>

namespace orvanta {

namespace {

constexpr std::array<std::string_view, 5> kindNames{"unsupportedVersion", "badColor", "notJSON",
                                                    "missingName", "tooLarge"};

}  // namespace

std::string_view rawValue(ThemeError::Kind kind) {
    return kindNames[static_cast<std::size_t>(kind)];
}

std::optional<ThemeError::Kind> themeErrorKindFromRawValue(std::string_view text) {
    for (std::size_t index = 0; index < kindNames.size(); ++index) {
        if (kindNames[index] == text) {
            return static_cast<ThemeError::Kind>(index);
        }
    }
    return std::nullopt;
}

}  // namespace orvanta

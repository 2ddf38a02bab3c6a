#include "core/theme/theme_error.h"

namespace orvanta {

std::string_view caseName(ThemeError::Kind kind) {
    switch (kind) {
        case ThemeError::Kind::unsupportedVersion:
            return "unsupportedVersion";
        case ThemeError::Kind::badColor:
            return "badColor";
        case ThemeError::Kind::notJSON:
            return "notJSON";
        case ThemeError::Kind::missingName:
            return "missingName";
        case ThemeError::Kind::tooLarge:
            break;
    }
    return "tooLarge";
}

}  // namespace orvanta

#include "core/theme/theme_limits.h"

#include <array>
#include <limits>

#include "core/keys/text_limits.h"
#include "core/text/unicode.h"

namespace orvanta::ThemeLimits {

namespace {

bool isKeptFormatCharacter(char32_t c) {
    // Joiners and direction marks shape emoji sequences and right-to-left names; tag characters spell
    // subdivision flags.
    return c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F || c == 0x061C ||
           (c >= 0xE0020 && c <= 0xE007F);
}

bool isDropped(char32_t c) {
    using unicode::GeneralCategory;
    switch (unicode::generalCategory(c)) {
        case GeneralCategory::lineSeparator:
        case GeneralCategory::paragraphSeparator:
        case GeneralCategory::control:
            return true;
        case GeneralCategory::format:
            return !isKeptFormatCharacter(c);
        default:
            return false;
    }
}

std::u32string_view trimmed(std::u32string_view text) {
    while (!text.empty() && unicode::isWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && unicode::isWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::span<const NamedRange> ranges() {
    static const std::array<NamedRange, 20> table{{
        {"caps.gap", {0, 12}},
        {"caps.radius", {0, 24}},
        {"caps.depth", {0, 12}},
        {"plate.padding", {2, 40}},
        {"plate.radius", {0, 48}},
        {"plate.corners", {0, 60}},
        {"plate.frame.width", {0, 12}},
        {"plate.grid.spacing", {4, 64}},
        {"plate.grid.lineWidth", {0.5, 4}},
        {"legends.size", {6, 30}},
        {"legends.modifierSize", {5, 20}},
        {"legends.weight", {100, 900}},
        {"press.fadeMs", {0, 2000}},
        {"shadow.radius", {0, 80}},
        {"shadow.x", {-60, 60}},
        {"shadow.y", {-60, 60}},
        {"gradient.radial.x", {0, 1}},
        {"gradient.radial.y", {0, 1}},
        {"gradient.radial.w", {0.1, 3}},
        {"gradient.radial.h", {0.1, 3}},
    }};
    return table;
}

ClosedRange range(std::string_view key) {
    for (const NamedRange& entry : ranges()) {
        if (entry.key == key) {
            return entry.range;
        }
    }
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
}

std::string cleanName(std::string_view text, int max) {
    std::u32string kept;
    for (char32_t c : unicode::decodeUTF8(text)) {
        if (!isDropped(c)) {
            kept.push_back(c);
        }
    }
    const std::string cut = TextLimits::cut(unicode::encodeUTF8(trimmed(kept)), max);
    return unicode::encodeUTF8(trimmed(unicode::decodeUTF8(cut)));
}

bool isValidID(std::string_view id) {
    if (id.empty() || id.size() > maxIDLength || id.front() == '-' || id.back() == '-') {
        return false;
    }
    char previous = '\0';
    for (char c : id) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed || (c == '-' && previous == '-')) {
            return false;
        }
        previous = c;
    }
    return true;
}

bool isMineID(std::string_view id) {
    return id.starts_with(minePrefix) && isValidID(id);
}

}  // namespace orvanta::ThemeLimits

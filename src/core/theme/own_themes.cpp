#include "core/theme/own_themes.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "core/text/name_order.h"
#include "core/text/unicode.h"
#include "core/theme/theme_limits.h"

namespace orvanta::OwnThemes {

std::string mineID(std::uint32_t number) {
    // fmt formats integers without the locale unless asked with "L".
    return fmt::format("{}{:08x}", ThemeLimits::minePrefix, number);
}

std::string_view caseName(NewIDError error) {
    switch (error) {
        case NewIDError::randomSourceStuck:
            return "randomSourceStuck";
    }
    return "randomSourceStuck";
}

std::string message(NewIDError error) {
    switch (error) {
        case NewIDError::randomSourceStuck:
            return "No free id for a new theme could be drawn.";
    }
    return {};
}

std::expected<std::string, NewIDError> newID(const std::function<std::uint32_t()>& random,
                                             const std::function<bool(const std::string&)>& taken) {
    for (int draw = 0; draw < maxIDDraws; ++draw) {
        std::string id = mineID(random());
        if (!taken(id))
            return id;
    }
    return std::unexpected(NewIDError::randomSourceStuck);
}

std::string uniqueName(std::string_view name, const std::vector<std::string>& taken) {
    std::set<std::string> lowered;
    for (const std::string& each : taken)
        lowered.insert(unicode::lowercased(each));
    if (!lowered.contains(unicode::lowercased(name)))
        return std::string(name);
    for (int n = 2;; ++n) {
        const std::string suffix = fmt::format(" {}", n);
        const auto room = static_cast<std::ptrdiff_t>(ThemeLimits::maxNameLength) -
                          static_cast<std::ptrdiff_t>(suffix.size());
        std::string cut =
            room > 0 ? unicode::prefixGraphemes(name, static_cast<std::size_t>(room)) : std::string();
        while (!cut.empty() && cut.back() == ' ')
            cut.pop_back();
        std::string candidate = cut + suffix;
        if (!lowered.contains(unicode::lowercased(candidate)))
            return candidate;
    }
}

bool byName(const Theme& a, const Theme& b) {
    const int order = unicode::compareAsFileBrowser(a.name, b.name);
    if (order != 0)
        return order < 0;
    return a.id < b.id;
}

bool copyWins(const FileCopy& candidate, const FileCopy& winner) {
    if (candidate.modifiedNs == winner.modifiedNs)
        return candidate.hasCanonicalName && !winner.hasCanonicalName;
    return candidate.modifiedNs > winner.modifiedNs;
}

}  // namespace orvanta::OwnThemes

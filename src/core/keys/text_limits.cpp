#include "core/keys/text_limits.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/text/unicode.h"

namespace orvanta::TextLimits {

std::string cut(std::string_view text, int limit) {
    if (limit <= 0 || text.empty())
        return {};
    std::vector<std::string> characters = unicode::graphemeClusters(text);
    characters.resize(std::min(characters.size(), static_cast<std::size_t>(limit)));

    std::string kept;
    for (const auto& character : characters)
        kept += character;
    const auto perCharacter = static_cast<std::size_t>(scalarsPerCharacter);
    if (unicode::decodeUTF8(kept).size() <= perCharacter * characters.size()) {
        const bool anyTooLong = std::any_of(characters.begin(), characters.end(), [&](const std::string& c) {
            return unicode::decodeUTF8(c).size() > perCharacter;
        });
        if (!anyTooLong)
            return kept;
    }

    std::string answer;
    for (const auto& character : characters) {
        std::u32string scalars = unicode::decodeUTF8(character);
        if (scalars.size() > perCharacter)
            scalars.resize(perCharacter);
        answer += unicode::encodeUTF8(scalars);
    }
    return answer;
}

}  // namespace orvanta::TextLimits

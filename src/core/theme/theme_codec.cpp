#include "core/theme/theme_codec.h"

namespace orvanta::ThemeCodec {

std::expected<Theme, ThemeError> decode(std::string_view data) {
    if (data.size() > maxFileBytes) {
        return std::unexpected(ThemeError::tooLarge());
    }
    // Every failure of the JSON reader (malformed text, bytes that are not UTF-8, nesting deeper than the
    // reader allows, numbers out of range) means the same to whoever opened the file.
    auto tree = JSONValue::parse(data);
    if (!tree) {
        return std::unexpected(ThemeError::notJSON());
    }
    return Theme::fromJSON(*tree);
}

std::expected<std::string, JSONError> encode(const Theme& theme) {
    return theme.json().write(JSONStyle::pretty);
}

}  // namespace orvanta::ThemeCodec

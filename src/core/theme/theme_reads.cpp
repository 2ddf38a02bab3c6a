#include "core/theme/theme_reads.h"
#include "core/json/json_object_reader.h"

#include <utility>

namespace orvanta::ThemeReads {

std::expected<ThemeColor, ThemeError> color(JSONObjectReader& reader, std::string_view key,
                                            const ThemeColor& defaultValue) {
    const JSONValue* member = reader.member(key);
    if (member == nullptr) {
        return defaultValue;
    }
    return ThemeColor::fromJSON(*member, reader.pathOf(key));
}

std::expected<std::optional<ThemeColor>, ThemeError> optionalColor(
    JSONObjectReader& reader, std::string_view key, const std::optional<ThemeColor>& defaultValue) {
    const JSONValue* member = reader.member(key);
    if (member == nullptr) {
        return defaultValue;
    }
    if (member->isNull()) {
        return std::nullopt;
    }
    auto read = ThemeColor::fromJSON(*member, reader.pathOf(key));
    if (!read) {
        return std::unexpected(std::move(read).error());
    }
    return *read;
}

std::expected<Fill, ThemeError> fill(JSONObjectReader& reader, std::string_view key,
                                     const Fill& defaultValue) {
    const JSONValue* member = reader.member(key);
    if (member == nullptr) {
        return defaultValue;
    }
    auto read = Fill::read(*member, reader.pathOf(key));
    if (!read) {
        return std::unexpected(std::move(read).error());
    }
    if (*read) {
        return std::move(**read);
    }
    reader.markUnread(key, *member, defaultValue.json());
    return defaultValue;
}

std::expected<std::optional<Fill>, ThemeError> optionalFill(JSONObjectReader& reader, std::string_view key,
                                                            const std::optional<Fill>& defaultValue) {
    const JSONValue* member = reader.member(key);
    if (member == nullptr) {
        return defaultValue;
    }
    if (member->isNull()) {
        return std::nullopt;
    }
    auto read = Fill::read(*member, reader.pathOf(key));
    if (!read) {
        return std::unexpected(std::move(read).error());
    }
    if (*read) {
        return std::move(*read);
    }
    reader.markUnread(key, *member, defaultValue ? defaultValue->json() : JSONValue());
    return defaultValue;
}

std::expected<std::optional<Shadow>, ThemeError> shadow(JSONObjectReader& reader, std::string_view key,
                                                        const std::optional<Shadow>& defaultValue) {
    const JSONValue* member = reader.member(key);
    if (member == nullptr) {
        return defaultValue;
    }
    if (member->isNull()) {
        return std::nullopt;
    }
    if (member->isObject()) {
        UnreadValues unread;
        auto read = Shadow::read(*member, reader.pathOf(key), unread);
        if (!read) {
            return std::unexpected(std::move(read).error());
        }
        reader.absorb(unread);
        return std::move(*read);
    }
    reader.markUnread(key, *member, defaultValue ? defaultValue->json() : JSONValue());
    return defaultValue;
}

}  // namespace orvanta::ThemeReads

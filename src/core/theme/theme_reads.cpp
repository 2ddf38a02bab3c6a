#include "core/theme/theme_reads.h"

#include <utility>

namespace orvanta::ThemeReads {

std::expected<ThemeColor, ThemeError> color(JSONObjectReader& reader, std::string_view key,
                                            const ThemeColor& defaultValue) {
    std::optional<JSONValue> member = reader.value(key);
    if (!member) {
        return defaultValue;
    }
    return ThemeColor::fromJSON(*member, reader.pathOf(key));
}

std::expected<std::optional<ThemeColor>, ThemeError> optionalColor(
    JSONObjectReader& reader, std::string_view key, const std::optional<ThemeColor>& defaultValue) {
    std::optional<JSONValue> member = reader.value(key);
    if (!member) {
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
    std::optional<JSONValue> member = reader.value(key);
    if (!member) {
        return defaultValue;
    }
    auto read = Fill::read(*member, reader.pathOf(key));
    if (!read) {
        return std::unexpected(std::move(read).error());
    }
    if (*read) {
        return std::move(**read);
    }
    reader.markUnread(key, std::move(*member), defaultValue.json());
    return defaultValue;
}

std::expected<std::optional<Fill>, ThemeError> optionalFill(JSONObjectReader& reader, std::string_view key,
                                                            const std::optional<Fill>& defaultValue) {
    std::optional<JSONValue> member = reader.value(key);
    if (!member) {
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
    reader.markUnread(key, std::move(*member), defaultValue ? defaultValue->json() : JSONValue());
    return defaultValue;
}

std::expected<std::optional<Shadow>, ThemeError> shadow(JSONObjectReader& reader, std::string_view key,
                                                        const std::optional<Shadow>& defaultValue) {
    std::optional<JSONValue> member = reader.value(key);
    if (!member) {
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
    reader.markUnread(key, std::move(*member), defaultValue ? defaultValue->json() : JSONValue());
    return defaultValue;
}

}  // namespace orvanta::ThemeReads

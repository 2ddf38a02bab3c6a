#include "core/theme/shadow.h"
#include "core/json/json_object_reader.h"

#include "core/theme/theme_hashing.h"
#include "core/theme/theme_limits.h"
#include "core/theme/theme_reads.h"

namespace orvanta {

std::expected<Shadow, ThemeError> Shadow::read(const JSONValue& json, std::string_view path,
                                               UnreadValues& unread) {
    JSONObjectReader reader(json, std::string(path));
    auto color = ThemeReads::color(reader, "color", ThemeColor{0, 0, 0, 1});
    if (!color) {
        return std::unexpected(std::move(color).error());
    }
    Shadow shadow{*color, reader.number("radius", 0, ThemeLimits::range("shadow.radius")),
                  reader.number("x", 0, ThemeLimits::range("shadow.x")),
                  reader.number("y", 0, ThemeLimits::range("shadow.y")), reader.extras()};
    for (const auto& [key, value] : reader.unread()) {
        unread.insert_or_assign(key, value);
    }
    return shadow;
}

JSONValue Shadow::json() const {
    JSONObject members = extras;
    members.insert_or_assign("color", color.json());
    members.insert_or_assign("radius", radius);
    members.insert_or_assign("x", x);
    members.insert_or_assign("y", y);
    return JSONValue(std::move(members));
}

std::expected<Shadow, Shadow::KeyedError> Shadow::fromJSON(const JSONValue& json, std::string_view path) {
    if (!json.isObject()) {
        return std::unexpected(
            DecodeError{DecodeError::Kind::typeMismatch, std::string(path), "A shadow is an object"});
    }
    UnreadValues unread;
    auto shadow = read(json, path, unread);
    if (!shadow) {
        return std::unexpected(std::move(shadow).error());
    }
    return std::move(*shadow);
}

std::size_t Shadow::hash() const {
    std::size_t seed = color.hash();
    for (double value : {radius, x, y}) {
        themehashing::mix(seed, themehashing::number(value));
    }
    themehashing::mix(seed, themehashing::object(extras));
    return seed;
}

}  // namespace orvanta

#include "core/faces/cap_face.h"

#include <optional>
#include <string_view>
#include <type_traits>

namespace orvanta {
namespace {

using Kind = DecodeError::Kind;

// The member as a string; absent or null gives nothing, any other kind of value is a type error.
std::expected<std::optional<std::string>, DecodeError> stringMember(const JSONValue& json,
                                                                    std::string_view key) {
    const JSONValue* member = json.find(key);
    if (member == nullptr || member->isNull())
        return std::nullopt;
    if (const std::string* text = member->asString())
        return *text;
    return std::unexpected(
        DecodeError{Kind::typeMismatch, std::string(key), "Expected text for \"" + std::string(key) + "\""});
}

}  // namespace

JSONValue toJSON(const CapFace& face) {
    JSONObject object;
    std::visit(
        [&object]<class Case>(const Case& c) {
            if constexpr (std::is_same_v<Case, CapFace::Label>) {
                object.emplace("label", JSONValue(c.text));
            } else if constexpr (std::is_same_v<Case, CapFace::Text>) {
                object.emplace("text", JSONValue(c.text));
            } else if constexpr (std::is_same_v<Case, CapFace::Symbol>) {
                object.emplace("symbol", JSONValue(c.name));
            } else if constexpr (std::is_same_v<Case, CapFace::SymbolCaption>) {
                object.emplace("symbol", JSONValue(c.symbol));
                object.emplace("caption", JSONValue(c.caption));
            } else {
                object.emplace("appIcon", JSONValue(c.bundleID));
            }
        },
        face.value);
    return JSONValue(std::move(object));
}

std::expected<CapFace, DecodeError> capFaceFromJSON(const JSONValue& json) {
    if (!json.isObject())
        return std::unexpected(DecodeError{Kind::typeMismatch, {}, "Expected a cap face object"});

    auto label = stringMember(json, "label");
    if (!label)
        return std::unexpected(label.error());
    if (*label)
        return CapFace::label(std::move(**label));

    auto text = stringMember(json, "text");
    if (!text)
        return std::unexpected(text.error());
    if (*text)
        return CapFace::text(std::move(**text));

    auto symbol = stringMember(json, "symbol");
    if (!symbol)
        return std::unexpected(symbol.error());
    if (*symbol) {
        auto caption = stringMember(json, "caption");
        if (!caption)
            return std::unexpected(caption.error());
        if (*caption)
            return CapFace::symbolCaption(std::move(**symbol), std::move(**caption));
        return CapFace::symbol(std::move(**symbol));
    }

    auto appIcon = stringMember(json, "appIcon");
    if (!appIcon)
        return std::unexpected(appIcon.error());
    if (*appIcon)
        return CapFace::appIcon(std::move(**appIcon));

    return std::unexpected(DecodeError{Kind::dataCorrupted, {}, "Not a cap face this version knows"});
}

}  // namespace orvanta

std::size_t std::hash<orvanta::CapFace>::operator()(const orvanta::CapFace& face) const noexcept {
    using orvanta::CapFace;
    const std::hash<std::string> text;
    const std::size_t payload = std::visit(
        [&text]<class Case>(const Case& c) -> std::size_t {
            if constexpr (std::is_same_v<Case, CapFace::Label> || std::is_same_v<Case, CapFace::Text>) {
                return text(c.text);
            } else if constexpr (std::is_same_v<Case, CapFace::Symbol>) {
                return text(c.name);
            } else if constexpr (std::is_same_v<Case, CapFace::SymbolCaption>) {
                return text(c.symbol) * 31 + text(c.caption);
            } else {
                return text(c.bundleID);
            }
        },
        face.value);
    return payload * 7 + face.value.index();
}

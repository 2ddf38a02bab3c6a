#pragma once
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <utility>
#include <variant>

#include "core/json/json_value.h"

namespace orvanta {

// What one cap shows on a cheatsheet or layer face.
struct CapFace {
    // A shortcut's name.
    struct Label {
        std::string text;
        bool operator==(const Label&) const = default;
    };
    // A short text, kept within the cap's text limits by whoever makes it.
    struct Text {
        std::string text;
        bool operator==(const Text&) const = default;
    };
    // The name of a system symbol image.
    struct Symbol {
        std::string name;
        bool operator==(const Symbol&) const = default;
    };
    // A symbol with a caption line under it.
    struct SymbolCaption {
        std::string symbol;
        std::string caption;
        bool operator==(const SymbolCaption&) const = default;
    };
    // The icon of the application with this bundle identifier.
    struct AppIcon {
        std::string bundleID;
        bool operator==(const AppIcon&) const = default;
    };

    std::variant<Label, Text, Symbol, SymbolCaption, AppIcon> value;

    static CapFace label(std::string text) { return {Label{std::move(text)}}; }
    static CapFace text(std::string text) { return {Text{std::move(text)}}; }
    static CapFace symbol(std::string name) { return {Symbol{std::move(name)}}; }
    static CapFace symbolCaption(std::string symbol, std::string caption) {
        return {SymbolCaption{std::move(symbol), std::move(caption)}};
    }
    static CapFace appIcon(std::string bundleID) { return {AppIcon{std::move(bundleID)}}; }

    bool operator==(const CapFace&) const = default;
};

// An object with exactly one of "label", "text", "symbol" (with "caption" for a captioned symbol) or
// "appIcon", all strings. Reading takes the first of those present in that order; a null member counts
// as absent, and members of other names are ignored.
JSONValue toJSON(const CapFace& face);
std::expected<CapFace, DecodeError> capFaceFromJSON(const JSONValue& json);

}  // namespace orvanta

template <>
struct std::hash<orvanta::CapFace> {
    std::size_t operator()(const orvanta::CapFace& face) const noexcept;
};

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/layers/layer_key.h"

namespace orvanta {

// What automation may put on one key of a layer: words, a symbol, an application, or a symbol with
// words. Automation never types or presses keys for the person.
struct KeyAssignment {
    struct Text {
        std::string words;
        bool operator==(const Text&) const = default;
    };
    struct Symbol {
        std::string name;
        bool operator==(const Symbol&) const = default;
    };
    struct App {
        std::string bundleID;
        bool operator==(const App&) const = default;
    };
    struct SymbolText {
        std::string symbol;
        std::string text;
        bool operator==(const SymbolText&) const = default;
    };
    std::variant<Text, Symbol, App, SymbolText> value;

    static KeyAssignment text(std::string words) { return {Text{std::move(words)}}; }
    static KeyAssignment symbol(std::string name) { return {Symbol{std::move(name)}}; }
    static KeyAssignment app(std::string bundleID) { return {App{std::move(bundleID)}}; }
    static KeyAssignment symbolText(std::string symbol, std::string text) {
        return {SymbolText{std::move(symbol), std::move(text)}};
    }

    // The symbol a text assignment's key uses for its action.
    static constexpr std::string_view textSymbol = "character.cursor.ibeam";
    static constexpr int maxWords = 120;

    // "text:", "s:", "symbol:", "symtext:", "a:" or "app:" and the rest, or words alone.
    static std::optional<KeyAssignment> parse(std::string_view text);
    // True when `parse` refuses the text only because its words are longer than maxWords.
    static bool isTextTooLong(std::string_view text);
    // The cleaned one-line words of a text, or nothing when empty or longer than 120 characters.
    static std::optional<std::string> words(std::string_view text);
    // The form `parse` reads back as this very assignment.
    std::string written() const;
    // The layer key this becomes; `appName` gives an application's name for its identifier.
    LayerKey layerKey(const std::function<std::optional<std::string>(const std::string&)>& appName) const;

    bool operator==(const KeyAssignment&) const = default;
};

}  // namespace orvanta

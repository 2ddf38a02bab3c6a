#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <variant>

namespace orvanta {

// One label on a keycap: characters drawn as text, or the name of a symbol image drawn instead.
struct KeyCapText {
    struct Text {
        std::string string;
        bool operator==(const Text&) const = default;
    };
    struct Symbol {
        std::string name;
        bool operator==(const Symbol&) const = default;
    };

    std::variant<Text, Symbol> value;

    static KeyCapText text(std::string string) { return {Text{std::move(string)}}; }
    static KeyCapText symbol(std::string name) { return {Symbol{std::move(name)}}; }

    bool isSymbol() const { return std::holds_alternative<Symbol>(value); }
    // The text, or the symbol's name.
    const std::string& string() const {
        return isSymbol() ? std::get<Symbol>(value).name : std::get<Text>(value).string;
    }

    bool operator==(const KeyCapText&) const = default;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::KeyCapText> {
    std::size_t operator()(const orvanta::KeyCapText& label) const noexcept {
        return std::hash<std::string>{}(label.string()) * 31 + label.value.index();
    }
};

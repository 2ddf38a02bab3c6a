#include "core/combos/key_glyph.h"

#include <array>
#include <unordered_map>

#include "core/keys/key_id.h"
#include "core/text/unicode.h"

namespace orvanta::KeyGlyph {
namespace {

const std::unordered_map<uint16_t, std::string>& namedKeyCodes() {
    static const std::unordered_map<uint16_t, std::string> table{
        {36, "↩"},    {76, "⌤"},    {48, "⇥"},    {49, "␣"},    {51, "⌫"},    {117, "⌦"},   {53, "⎋"},
        {115, "↖"},   {119, "↘"},   {116, "⇞"},   {121, "⇟"},   {123, "←"},   {124, "→"},   {125, "↓"},
        {126, "↑"},   {122, "F1"},  {120, "F2"},  {99, "F3"},   {118, "F4"},  {96, "F5"},   {97, "F6"},
        {98, "F7"},   {100, "F8"},  {101, "F9"},  {109, "F10"}, {103, "F11"}, {111, "F12"}, {105, "F13"},
        {107, "F14"}, {113, "F15"}, {106, "F16"},
    };
    return table;
}

const std::unordered_map<uint16_t, std::string>& usLayout() {
    static const auto table = [] {
        static constexpr std::array<std::pair<KeyID, std::string_view>, 11> punctuation{{
            {KeyID::backquote, "`"},
            {KeyID::minus, "-"},
            {KeyID::equal, "="},
            {KeyID::bracketLeft, "["},
            {KeyID::bracketRight, "]"},
            {KeyID::backslash, "\\"},
            {KeyID::semicolon, ";"},
            {KeyID::quote, "'"},
            {KeyID::comma, ","},
            {KeyID::period, "."},
            {KeyID::slash, "/"},
        }};
        std::unordered_map<uint16_t, std::string> map;
        auto add = [&map](KeyID key, std::string text) {
            if (auto code = macKeyCode(key))
                map.emplace(*code, std::move(text));
        };
        for (int i = 0; i < 26; ++i)
            add(static_cast<KeyID>(ordinal(KeyID::keyA) + i), std::string(1, static_cast<char>('a' + i)));
        for (int i = 0; i < 10; ++i)
            add(static_cast<KeyID>(ordinal(KeyID::digit0) + i), std::string(1, static_cast<char>('0' + i)));
        for (const auto& [key, text] : punctuation)
            add(key, std::string(text));
        return map;
    }();
    return table;
}

const std::unordered_map<int, std::string>& menuGlyphs() {
    static const auto table = [] {
        std::unordered_map<int, std::string> map{
            {2, "⇥"},   {3, "⇤"},   {4, "⌤"},      {9, "␣"},         {10, "⌦"},  {11, "↩"},
            {12, "↩"},  {13, "↩"},  {23, "⌫"},     {27, "⎋"},        {28, "⌧"},  {98, "⇞"},
            {100, "←"}, {101, "→"}, {102, "↖"},    {103, "?\u20DD"}, {104, "↑"}, {105, "↘"},
            {106, "↓"}, {107, "⇟"}, {141, "英数"}, {142, "かな"},
        };
        auto addFunctionKeys = [&map](int firstCode, int firstNumber, int count) {
            for (int i = 0; i < count; ++i)
                map.emplace(firstCode + i, "F" + std::to_string(firstNumber + i));
        };
        addFunctionKeys(111, 1, 12);
        addFunctionKeys(135, 13, 3);
        addFunctionKeys(143, 16, 4);
        return map;
    }();
    return table;
}

const std::unordered_map<std::string_view, std::string_view>& spokenNames() {
    static const std::unordered_map<std::string_view, std::string_view> table{
        {"↩", "return"},     {"⌤", "enter"},       {"⇥", "tab"},        {"⇤", "back tab"},
        {"␣", "space"},      {"⌫", "backspace"},   {"⌦", "delete"},     {"⎋", "escape"},
        {"↖", "home"},       {"↘", "end"},         {"⇞", "page up"},    {"⇟", "page down"},
        {"←", "left arrow"}, {"→", "right arrow"}, {"↓", "down arrow"}, {"↑", "up arrow"},
        {"⌧", "clear"},      {"⌅", "enter"},       {"?\u20DD", "help"}, {"?", "unknown key"},
    };
    return table;
}

// Glyphs for the control characters that menus and keybinding files use for keys.
std::optional<std::string_view> controlCharacterGlyph(char32_t scalar) {
    switch (scalar) {
        case 3:
            return "↩";
        case 8:
            return "⌫";
        case 9:
            return "⇥";
        case 13:
            return "↩";
        case 25:
            return "⇤";
        case 27:
            return "⎋";
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string display(std::optional<uint16_t> keyCode, std::optional<std::string_view> character) {
    if (character && !character->empty()) {
        if (*character == " ")
            return "␣";
        std::u32string scalars = unicode::decodeUTF8(*character);
        if (!scalars.empty()) {
            char32_t first = scalars.front();
            if (first == 127)
                return "⌫";
            if (first >= 32)
                return unicode::uppercased(*character);
            if (auto glyph = controlCharacterGlyph(first))
                return std::string(*glyph);
        }
    }
    if (!keyCode)
        return "?";
    if (auto it = namedKeyCodes().find(*keyCode); it != namedKeyCodes().end())
        return it->second;
    if (auto it = usLayout().find(*keyCode); it != usLayout().end())
        return unicode::uppercased(it->second);
    return "?";
}

std::string label(std::optional<uint16_t> keyCode, std::optional<std::string_view> character) {
    std::string shown = display(keyCode, character);
    auto it = spokenNames().find(shown);
    if (it == spokenNames().end())
        return shown;
    std::string words(it->second);
    static constexpr std::string_view arrow = " arrow";
    for (auto at = words.find(arrow); at != std::string::npos; at = words.find(arrow, at))
        words.erase(at, arrow.size());
    return words;
}

std::string spoken(std::optional<uint16_t> keyCode, std::optional<std::string_view> character) {
    std::string shown = display(keyCode, character);
    auto it = spokenNames().find(shown);
    return it == spokenNames().end() ? shown : std::string(it->second);
}

std::optional<std::string> display(int menuGlyphCode) {
    auto it = menuGlyphs().find(menuGlyphCode);
    if (it == menuGlyphs().end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> typedCharacter(uint16_t keyCode) {
    auto it = usLayout().find(keyCode);
    if (it == usLayout().end())
        return std::nullopt;
    return it->second;
}

}  // namespace orvanta::KeyGlyph

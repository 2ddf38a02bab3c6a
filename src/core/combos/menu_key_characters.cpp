#include "core/combos/menu_key_characters.h"

#include "core/text/unicode.h"

namespace orvanta::MenuKeyCharacters {

const std::unordered_map<std::string, KeyID>& table() {
    static const auto map = [] {
        std::unordered_map<std::string, KeyID> m{
            {"↩", KeyID::enter},
            {"\r", KeyID::enter},
            {"⌤", KeyID::numpadEnter},
            {"\x03", KeyID::numpadEnter},
            {"⇥", KeyID::tab},
            {"\t", KeyID::tab},
            {"⇤", KeyID::tab},
            {"\x19", KeyID::tab},
            {"␣", KeyID::space},
            {" ", KeyID::space},
            {"⌫", KeyID::backspace},
            {"\b", KeyID::backspace},
            {"\x7f", KeyID::backspace},
            {"⌦", KeyID::forwardDelete},
            {"\uF728", KeyID::forwardDelete},
            {"⎋", KeyID::escape},
            {"\x1b", KeyID::escape},
            {"↖", KeyID::home},
            {"\uF729", KeyID::home},
            {"↘", KeyID::end},
            {"\uF72B", KeyID::end},
            {"⇞", KeyID::pageUp},
            {"\uF72C", KeyID::pageUp},
            {"⇟", KeyID::pageDown},
            {"\uF72D", KeyID::pageDown},
            {"←", KeyID::arrowLeft},
            {"\uF702", KeyID::arrowLeft},
            {"→", KeyID::arrowRight},
            {"\uF703", KeyID::arrowRight},
            {"↑", KeyID::arrowUp},
            {"\uF700", KeyID::arrowUp},
            {"↓", KeyID::arrowDown},
            {"\uF701", KeyID::arrowDown},
            {"⌧", KeyID::numpadClear},
            {"?\u20DD", KeyID::help},
            {"英数", KeyID::lang2Eisu},
            {"かな", KeyID::lang1Kana},
        };
        for (int n = 1; n <= 19; ++n) {
            KeyID key = static_cast<KeyID>(ordinal(KeyID::f1) + n - 1);
            m.emplace("f" + std::to_string(n), key);
            m.emplace(unicode::encodeUTF8(static_cast<char32_t>(0xF704 + n - 1)), key);
        }
        return m;
    }();
    return map;
}

const std::unordered_set<std::string>& backTab() {
    static const std::unordered_set<std::string> set{"⇤", "\x19"};
    return set;
}

std::optional<KeyID> key(std::string_view character) {
    auto it = table().find(std::string(character));
    if (it == table().end())
        return std::nullopt;
    return it->second;
}

}  // namespace orvanta::MenuKeyCharacters

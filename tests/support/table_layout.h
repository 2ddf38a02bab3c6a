#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/keys/key_id.h"
#include "core/legends/key_layout_data.h"

namespace orvanta::testing {

// One key of a recorded layout: its four legend layers and, where they differ from the plain and
// shifted layers, what it types with Command and Command-Shift.
struct TableKey {
    TableKey() = default;
    TableKey(std::string base, std::string shift, std::string option, std::string optionShift,
             std::optional<std::string> command = std::nullopt,
             std::optional<std::string> commandShift = std::nullopt)
        : base(std::move(base)),
          shift(std::move(shift)),
          option(std::move(option)),
          optionShift(std::move(optionShift)),
          command(std::move(command)),
          commandShift(std::move(commandShift)) {}

    std::string base, shift, option, optionShift;
    std::optional<std::string> command, commandShift;
};

// A dead key: the mark it prints on its own and what it makes of the next key's character.
struct TableDeadKey {
    std::string mark;
    std::map<std::string, std::string> compose;
};

// A keyboard layout written as tables, translating the way the platform's key translation does:
// modifier bits in translation units, dead keys carried in the caller's state unless switched off.
class TableLayout final : public KeyLayoutData {
public:
    std::string layoutName;
    std::map<KeyID, TableKey> keys;
    // Layer cells that are dead keys: (key, modifier state) to the dead key's number (from 1).
    std::map<std::pair<KeyID, uint32_t>, uint32_t> deadCells;
    std::map<uint32_t, TableDeadKey> deadKeys;
    std::set<KeyID> failingKeys;
    std::vector<uint8_t> bytes;
    uint32_t type = 40;
    bool asciiCapable = true;
    // Every question asked, in order.
    mutable std::vector<KeyTranslationRequest> requests;

    std::span<const uint8_t> data() const override { return bytes; }
    std::string_view name() const override { return layoutName; }
    uint32_t keyboardType() const override { return type; }
    bool isASCIICapable() const override { return asciiCapable; }

    std::expected<std::string, KeyTranslationError> translate(const KeyTranslationRequest& request,
                                                              uint32_t& deadKeyState) const override {
        requests.push_back(request);
        if (bytes.size() < minimumLayoutDataSize) {
            return std::unexpected(KeyTranslationError::unusableLayout);
        }
        const auto key = keyIDFromMacKeyCode(request.keyCode);
        if (key && failingKeys.contains(*key)) {
            return std::unexpected(KeyTranslationError::failed);
        }
        if (!key || !keys.contains(*key) || request.action == KeyAction::up) {
            return std::string();
        }
        const uint32_t layer = request.modifierState & ~TranslationModifiers::capsLock;
        std::string text = cell(keys.at(*key), layer, request.modifierState & TranslationModifiers::capsLock);

        const auto dead = deadCells.find({*key, layer});
        if (dead != deadCells.end()) {
            const TableDeadKey& deadKey = deadKeys.at(dead->second);
            if (request.options == KeyTranslationOptions::noDeadKeys) {
                return deadKey.mark;
            }
            if (deadKeyState == 0) {
                deadKeyState = dead->second;
                return std::string();
            }
            text = deadKey.mark;
        }
        if (deadKeyState != 0 && request.options != KeyTranslationOptions::noDeadKeys) {
            const TableDeadKey& waiting = deadKeys.at(deadKeyState);
            deadKeyState = 0;
            const auto composed = waiting.compose.find(text);
            return composed != waiting.compose.end() ? composed->second : waiting.mark + text;
        }
        return text;
    }

private:
    static std::string cell(const TableKey& key, uint32_t layer, bool capsLock) {
        using namespace TranslationModifiers;
        switch (layer) {
            case 0:
                return capsLock && key.base != key.shift && key.base.size() == 1 ? key.shift : key.base;
            case shift:
                return key.shift;
            case option:
                return key.option;
            case option | shift:
                return key.optionShift;
            case command:
                return key.command.value_or(key.base);
            case command | shift:
                return key.commandShift.value_or(key.shift);
            default:
                return std::string();
        }
    }
};

inline std::vector<uint8_t> bytesNamed(std::string_view seed, std::size_t size = 64) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(seed.empty() ? i : seed[i % seed.size()] + i);
    }
    return bytes;
}

inline TableLayout usLayout() {
    TableLayout layout;
    layout.layoutName = "U.S.";
    layout.bytes = bytesNamed("us");
    const char* lower = "abcdefghijklmnopqrstuvwxyz";
    const char* options[] = {"å", "∫", "ç", "∂", "´", "ƒ", "©", "˙", "ˆ", "∆", "˚", "¬", "µ",
                             "˜", "ø", "π", "œ", "®", "ß", "†", "¨", "√", "∑", "≈", "¥", "Ω"};
    const char* optionShifts[] = {"Å", "ı", "Ç", "Î", "´", "Ï", "˝", "Ó", "ˆ", "Ô", "",  "Ò", "Â",
                                  "˜", "Ø", "∏", "Œ", "‰", "Í", "ˇ", "¨", "◊", "„", "˛", "Á", "¸"};
    for (int i = 0; i < 26; ++i) {
        const std::string letter(1, lower[i]);
        const std::string capital(1, static_cast<char>(lower[i] - 'a' + 'A'));
        layout.keys[static_cast<KeyID>(static_cast<int>(KeyID::keyA) + i)] = {letter, capital, options[i],
                                                                              optionShifts[i]};
    }
    const char* digitShifts = ")!@#$%^&*(";
    for (int d = 0; d < 10; ++d) {
        layout.keys[static_cast<KeyID>(static_cast<int>(KeyID::digit0) + d)] = {
            std::string(1, static_cast<char>('0' + d)), std::string(1, digitShifts[d]), "º", "‚"};
    }
    const std::pair<KeyID, TableKey> punctuation[] = {
        {KeyID::backquote, {"`", "~", "`", "`"}},    {KeyID::minus, {"-", "_", "–", "—"}},
        {KeyID::equal, {"=", "+", "≠", "±"}},        {KeyID::bracketLeft, {"[", "{", "“", "”"}},
        {KeyID::bracketRight, {"]", "}", "‘", "’"}}, {KeyID::backslash, {"\\", "|", "«", "»"}},
        {KeyID::semicolon, {";", ":", "…", "Ú"}},    {KeyID::quote, {"'", "\"", "æ", "Æ"}},
        {KeyID::comma, {",", "<", "≤", "¯"}},        {KeyID::period, {".", ">", "≥", "˘"}},
        {KeyID::slash, {"/", "?", "÷", "¿"}},        {KeyID::space, {" ", " ", " ", " "}},
    };
    for (const auto& [key, legends] : punctuation) {
        layout.keys[key] = legends;
    }
    // Option-E is the acute accent, Option-` the grave one, as people type them.
    layout.deadCells[{KeyID::keyE, TranslationModifiers::option}] = 1;
    layout.deadCells[{KeyID::backquote, TranslationModifiers::option}] = 2;
    layout.deadKeys[1] = {"´", {{"e", "é"}, {"a", "á"}, {"E", "É"}, {" ", "´"}}};
    layout.deadKeys[2] = {"`", {{"e", "è"}, {"a", "à"}, {" ", "`"}}};
    return layout;
}

// German-like: Z and Y swapped, umlauts on the punctuation keys, ß beside the digits, and a dead
// acute accent on the key after it.
inline TableLayout germanLayout() {
    TableLayout layout = usLayout();
    layout.layoutName = "German";
    layout.bytes = bytesNamed("de");
    layout.deadCells.clear();
    layout.deadKeys.clear();
    layout.keys[KeyID::keyY] = {"z", "Z", "Ω", "ˇ"};
    layout.keys[KeyID::keyZ] = {"y", "Y", "¥", "‡"};
    layout.keys[KeyID::semicolon] = {"ö", "Ö", "œ", "Œ"};
    layout.keys[KeyID::quote] = {"ä", "Ä", "æ", "Æ"};
    layout.keys[KeyID::bracketLeft] = {"ü", "Ü", "•", "°"};
    layout.keys[KeyID::minus] = {"ß", "?", "¿", "˙"};
    layout.keys[KeyID::equal] = {"´", "`", "'", "˚"};
    layout.keys[KeyID::digit2] = {"2", "\"", "“", "”"};
    layout.keys[KeyID::digit3] = {"3", "§", "¶", "#"};
    layout.deadCells[{KeyID::equal, 0}] = 1;
    layout.deadCells[{KeyID::equal, TranslationModifiers::shift}] = 2;
    layout.deadKeys[1] = {"´", {{"e", "é"}, {"a", "á"}}};
    layout.deadKeys[2] = {"`", {{"e", "è"}, {"a", "à"}}};
    return layout;
}

// French-like AZERTY: letters moved, accented letters and symbols on the digit row with the digits
// shifted, and a dead circumflex.
inline TableLayout frenchLayout() {
    TableLayout layout = usLayout();
    layout.layoutName = "French";
    layout.bytes = bytesNamed("fr");
    layout.deadCells.clear();
    layout.deadKeys.clear();
    layout.keys[KeyID::keyQ] = {"a", "A", "æ", "Æ"};
    layout.keys[KeyID::keyA] = {"q", "Q", "‡", "Ω"};
    layout.keys[KeyID::keyW] = {"z", "Z", "Â", "Å"};
    layout.keys[KeyID::keyZ] = {"w", "W", "‹", "›"};
    layout.keys[KeyID::semicolon] = {"m", "M", "µ", "Ó"};
    layout.keys[KeyID::keyM] = {",", "?", "∞", "¿"};
    const char* row[] = {"à", "&", "é", "\"", "'", "(", "§", "è", "!", "ç"};
    for (int d = 0; d < 10; ++d) {
        layout.keys[static_cast<KeyID>(static_cast<int>(KeyID::digit0) + d)] = {
            row[d], std::string(1, static_cast<char>('0' + d)), "", ""};
    }
    layout.keys[KeyID::bracketLeft] = {"^", "¨", "ô", "Ô"};
    layout.deadCells[{KeyID::bracketLeft, 0}] = 1;
    layout.deadKeys[1] = {"^", {{"e", "ê"}, {"a", "â"}}};
    return layout;
}

// Cyrillic: no Latin letters on the plain layers, a Latin Command layer as the system keeps for
// shortcuts.
inline TableLayout russianLayout() {
    TableLayout layout = usLayout();
    layout.layoutName = "Russian";
    layout.bytes = bytesNamed("ru");
    layout.asciiCapable = false;
    layout.deadCells.clear();
    layout.deadKeys.clear();
    const std::pair<KeyID, const char*> letters[] = {
        {KeyID::keyQ, "й"}, {KeyID::keyW, "ц"},      {KeyID::keyE, "у"},        {KeyID::keyR, "к"},
        {KeyID::keyT, "е"}, {KeyID::keyY, "н"},      {KeyID::keyU, "г"},        {KeyID::keyI, "ш"},
        {KeyID::keyO, "щ"}, {KeyID::keyP, "з"},      {KeyID::bracketLeft, "х"}, {KeyID::bracketRight, "ъ"},
        {KeyID::keyA, "ф"}, {KeyID::keyS, "ы"},      {KeyID::keyD, "в"},        {KeyID::keyF, "а"},
        {KeyID::keyG, "п"}, {KeyID::keyH, "р"},      {KeyID::keyJ, "о"},        {KeyID::keyK, "л"},
        {KeyID::keyL, "д"}, {KeyID::semicolon, "ж"}, {KeyID::quote, "э"},       {KeyID::keyZ, "я"},
        {KeyID::keyX, "ч"}, {KeyID::keyC, "с"},      {KeyID::keyV, "м"},        {KeyID::keyB, "и"},
        {KeyID::keyN, "т"}, {KeyID::keyM, "ь"},      {KeyID::comma, "б"},       {KeyID::period, "ю"},
    };
    const char upper[][3] = {"Й", "Ц", "У", "К", "Е", "Н", "Г", "Ш", "Щ", "З", "Х", "Ъ", "Ф", "Ы", "В", "А",
                             "П", "Р", "О", "Л", "Д", "Ж", "Э", "Я", "Ч", "С", "М", "И", "Т", "Ь", "Б", "Ю"};
    int i = 0;
    for (const auto& [key, letter] : letters) {
        TableKey& entry = layout.keys[key];
        const TableKey latin = entry;
        entry = {letter, upper[i++], latin.option, latin.optionShift, latin.base, latin.shift};
    }
    return layout;
}

}  // namespace orvanta::testing

#include "core/pill/pill_classifier.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/combos/key_glyph.h"
#include "core/geometry/key_label.h"
#include "core/legends/legend_set.h"
#include "core/text/unicode.h"

namespace orvanta::PillClassifier {
namespace {

KeyModifiers modifiers(const KeySet& held) {
    KeyModifiers mods;
    if (held.contains(KeyID::shiftLeft) || held.contains(KeyID::shiftRight))
        mods |= KeyModifiers::shift;
    if (held.contains(KeyID::controlLeft) || held.contains(KeyID::controlRight))
        mods |= KeyModifiers::control;
    if (held.contains(KeyID::altLeft) || held.contains(KeyID::altRight))
        mods |= KeyModifiers::option;
    if (held.contains(KeyID::metaLeft) || held.contains(KeyID::metaRight))
        mods |= KeyModifiers::command;
    if (held.contains(KeyID::fn))
        mods |= KeyModifiers::function;
    return mods;
}

bool isPrintable(std::string_view text) {
    bool needsDecoding = false;
    for (char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        // Every ASCII character from '!' to '~' is printable, which settles nearly every typed key
        // without decoding.
        if (b >= 0x21 && b <= 0x7E)
            return true;
        if (b >= 0x80)
            needsDecoding = true;
    }
    if (!needsDecoding)
        return false;
    for (char32_t c : unicode::decodeUTF8(text)) {
        if (!unicode::isWhiteSpace(c) && unicode::generalCategory(c) != unicode::GeneralCategory::control) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> usCharacter(KeyID key, bool shift) {
    const auto code = macKeyCode(key);
    if (!code)
        return std::nullopt;
    auto character = KeyGlyph::typedCharacter(*code);
    if (!character)
        return std::nullopt;
    if (shift)
        return unicode::uppercased(*character);
    return character;
}

bool isAlphabetic(char32_t c) {
    using unicode::GeneralCategory;
    switch (unicode::generalCategory(c)) {
        case GeneralCategory::uppercaseLetter:
        case GeneralCategory::lowercaseLetter:
        case GeneralCategory::titlecaseLetter:
        case GeneralCategory::modifierLetter:
        case GeneralCategory::otherLetter:
        case GeneralCategory::letterNumber:
            return true;
        default:
            return false;
    }
}

// Caps lock upper-cases a single letter, unless its capital is more than one character ("ß" would
// become "SS", which is not what the key typed).
void applyCapsLock(std::string& text) {
    if (text.size() == 1) {
        const char c = text[0];
        if (c >= 'a' && c <= 'z')
            text[0] = static_cast<char>(c - 'a' + 'A');
        return;
    }
    if (unicode::graphemeCount(text) != 1)
        return;
    const std::u32string scalars = unicode::decodeUTF8(text);
    if (scalars.empty() || !isAlphabetic(scalars.front()))
        return;
    std::string upper = unicode::uppercased(text);
    if (unicode::graphemeCount(upper) == 1)
        text = std::move(upper);
}

std::vector<KeyCapText> heldGlyphKeycaps(KeyModifiers mods) {
    std::vector<KeyCapText> caps;
    for (auto& glyph : mods.glyphs())
        caps.push_back(KeyCapText::text(std::move(glyph)));
    return caps;
}

std::vector<KeyCapText> glyphKeycapsThenSymbol(KeyModifiers mods, const std::string& symbol) {
    auto caps = heldGlyphKeycaps(mods);
    caps.push_back(KeyCapText::symbol(symbol));
    return caps;
}

const KeyLegends* legendOf(const LegendSet& legends, KeyID key) {
    const auto it = legends.legends.find(key);
    return it == legends.legends.end() ? nullptr : &it->second;
}

struct Held {
    KeyModifiers mods;
    // A modifier that makes a shortcut of any key: a plain Alt is one, like Ctrl.
    bool commandControlOrFn;
    // Alt held as the key that types the layout's third level (AltGr).
    bool option;
    bool shift;
    bool fn;
};

// `levelThree`: a held Alt key types on the layout's third level.
Held describe(KeyModifiers mods, bool levelThree) {
    const bool alt = mods.contains(KeyModifiers::option);
    return {
        .mods = mods,
        .commandControlOrFn = mods.contains(KeyModifiers::command) || mods.contains(KeyModifiers::control) ||
                              mods.contains(KeyModifiers::function) || (alt && !levelThree),
        .option = alt && levelThree,
        .shift = mods.contains(KeyModifiers::shift),
        .fn = mods.contains(KeyModifiers::function),
    };
}

std::optional<PillInput> classifyMedia(const MediaKeyEvent& event, KeyModifiers mods, bool repeated) {
    if (!event.isDown)
        return std::nullopt;
    const auto it = mediaKeys().find(event.key);
    if (it == mediaKeys().end())
        return std::nullopt;
    auto caps = glyphKeycapsThenSymbol(mods, it->second.symbol);
    if (mods.contains(KeyModifiers::command) || mods.contains(KeyModifiers::option) ||
        mods.contains(KeyModifiers::control)) {
        return PillInput::shortcut(std::move(caps), it->second.name, repeated);
    }
    return PillInput::special(std::move(caps), it->second.name, repeated);
}

// A lent keycode's character is typed text, or the key of a shortcut while a shortcut's modifier is held.
std::optional<PillInput> classifyUnplaced(const UnplacedKeyDown& event, const Held& held, bool rep,
                                          bool typingVisible) {
    std::string text = unicode::encodeUTF8(event.character);
    if (!isPrintable(text))
        return std::nullopt;
    if (held.commandControlOrFn) {
        std::vector<KeyCapText> caps = heldGlyphKeycaps(held.mods);
        caps.push_back(KeyCapText::text(unicode::uppercased(text)));
        return PillInput::shortcut(std::move(caps), std::nullopt, rep);
    }
    if (!typingVisible)
        return std::nullopt;
    return PillInput::typed(std::move(text));
}

std::optional<PillInput> classifyCharacterKey(KeyID key, const Held& held, const Combo& c, bool rep,
                                              bool capsLockOn, const LegendSet& legends, NameLookup name,
                                              NameLookup tool, bool typingVisible,
                                              FocusQuery textInputFocused, Compose compose) {
    if (held.commandControlOrFn)
        return PillInput::shortcut(c.keycaps(legends), name(c), rep);
    if (!typingVisible)
        return std::nullopt;
    const KeyLegends* legend = legendOf(legends, key);

    if (held.option) {
        if (auto named = name(c))
            return PillInput::shortcut(c.keycaps(legends), std::move(named), rep);
        const auto composed = compose(key, held.mods);
        if (composed) {
            if (const auto* typed = std::get_if<TypedText>(&*composed)) {
                if (isPrintable(typed->text))
                    return PillInput::typed(typed->text);
                return PillInput::shortcut(c.keycaps(legends), std::nullopt, rep);
            }
            return std::nullopt;
        }
        if (legend) {
            const std::string& layer = held.shift ? legend->optionShift : legend->option;
            if (isPrintable(layer))
                return PillInput::typed(layer);
        }
        return PillInput::shortcut(c.keycaps(legends), std::nullopt, rep);
    }

    if (key == KeyID::space) {
        const auto composed = compose(key, held.mods);
        if (composed) {
            // A dead key followed by a space types the accent itself.
            if (const auto* typed = std::get_if<TypedText>(&*composed); typed && isPrintable(typed->text)) {
                return PillInput::typed(typed->text);
            }
        }
        return PillInput::space(rep, textInputFocused());
    }

    // A printable key alone, or with Shift alone, types text into a text field whatever an application's
    // shortcuts say of it.
    if (auto toolName = tool(c); toolName && !textInputFocused())
        return PillInput::shortcut(c.keycaps(legends), std::move(toolName), rep);
    const auto composed = compose(key, held.mods);
    if (composed) {
        if (const auto* typed = std::get_if<TypedText>(&*composed); typed && isPrintable(typed->text)) {
            return PillInput::typed(typed->text);
        }
        // A pending dead key shows with the next key, when its character is known.
        return std::nullopt;
    }
    std::string text;
    if (legend) {
        text = held.shift ? legend->shift : legend->base;
    } else if (auto us = usCharacter(key, held.shift)) {
        text = std::move(*us);
    } else {
        return std::nullopt;
    }
    if (!isPrintable(text))
        return std::nullopt;
    if (capsLockOn)
        applyCapsLock(text);
    return PillInput::typed(std::move(text));
}

// The PC keys whose caps print an abbreviation ("PrtSc", "Ins") of the name the pill gives them.
const std::unordered_set<KeyID>& spelledOutAlone() {
    static const std::unordered_set<KeyID> keys{KeyID::f13, KeyID::f14, KeyID::f15, KeyID::help,
                                                KeyID::lockKey};
    return keys;
}

// PC keyboards print Muhenkan and Henkan on the keys others print Eisu and Kana on.
const std::string& wordOnBoard(KeyID key, const std::string& word, bool pc) {
    static const std::unordered_map<KeyID, std::string> pcWords{{KeyID::lang2Eisu, "Muhenkan"},
                                                                {KeyID::lang1Kana, "Henkan"}};
    if (!pc)
        return word;
    const auto it = pcWords.find(key);
    return it == pcWords.end() ? word : it->second;
}

// `ownFunctionKey`: the key is F13, F14 or F15 itself, not the PC key that arrives in its place.
std::optional<PillInput> classifyOtherKey(KeyID key, const Held& held, const Combo& c, bool rep,
                                          const LegendSet& legends, bool pc, TopRowMode topRow,
                                          NameLookup name, bool typingVisible, bool ownFunctionKey) {
    if (const auto it = keypadCharacters().find(key); it != keypadCharacters().end()) {
        if (held.commandControlOrFn)
            return PillInput::shortcut(c.keycaps(legends), name(c), rep);
        if (!typingVisible)
            return std::nullopt;
        if (held.option) {
            if (auto named = name(c))
                return PillInput::shortcut(c.keycaps(legends), std::move(named), rep);
        }
        return PillInput::typed(it->second);
    }
    const auto found = words().find(key);
    if (found == words().end())
        return std::nullopt;
    const std::string word =
        ownFunctionKey ? std::string(rawValue(key)) : wordOnBoard(key, found->second, pc);
    const auto keycaps = [&] {
        std::vector<KeyCapText> caps = c.keycaps(legends, pc);
        if (ownFunctionKey && !caps.empty())
            caps.back() = KeyCapText::text(word);
        return caps;
    };
    if (held.mods.contains(KeyModifiers::command) || held.mods.contains(KeyModifiers::option) ||
        held.mods.contains(KeyModifiers::control)) {
        return PillInput::shortcut(keycaps(), name(c), rep);
    }
    // With media keys on top, an F-key without fn does what is printed on it; with plain function keys
    // on top, it takes fn to reach the printed function.
    if (held.fn == (topRow == TopRowMode::functionKeys)) {
        if (const auto printed = printedFunctions().find(key); printed != printedFunctions().end()) {
            return PillInput::special(glyphKeycapsThenSymbol(held.mods, printed->second.symbol),
                                      printed->second.name, rep);
        }
    }
    if (auto named = name(c))
        return PillInput::special(keycaps(), std::move(named), rep);
    // A PC key pressed alone is its name, not its cap's abbreviation followed by the name.
    if (c.modifiers.isEmpty() && !ownFunctionKey && spelledOutAlone().contains(key))
        return PillInput::special({KeyCapText::text(word)}, std::nullopt, rep);
    std::vector<KeyCapText> caps = keycaps();
    // PC keycaps spell most keys out (Home, Menu, F5): the word beside such a cap would only say it again.
    if (!caps.empty() && !caps.back().isSymbol() && caps.back().string() == word)
        return PillInput::special(std::move(caps), std::nullopt, rep);
    return PillInput::special(std::move(caps), word, rep);
}

// The navigation key printed beneath a keypad digit, which the key is while Num Lock is off; the keypad's
// 5 is Begin, which has no key of its own elsewhere.
constexpr std::string_view keypadBegin = "Begin";
std::optional<KeyID> navigationOnKeypad(KeyID key) {
    switch (key) {
        case KeyID::numpad0:
            return KeyID::help;  // Insert
        case KeyID::numpad1:
            return KeyID::end;
        case KeyID::numpad2:
            return KeyID::arrowDown;
        case KeyID::numpad3:
            return KeyID::pageDown;
        case KeyID::numpad4:
            return KeyID::arrowLeft;
        case KeyID::numpad6:
            return KeyID::arrowRight;
        case KeyID::numpad7:
            return KeyID::home;
        case KeyID::numpad8:
            return KeyID::arrowUp;
        case KeyID::numpad9:
            return KeyID::pageUp;
        case KeyID::numpadDecimal:
            return KeyID::forwardDelete;
        default:
            return std::nullopt;
    }
}

}  // namespace

const std::unordered_map<KeyID, std::string>& words() {
    static const std::unordered_map<KeyID, std::string> table = [] {
        std::unordered_map<KeyID, std::string> made{
            // As PC keyboards print them.
            {KeyID::enter, "Enter"},
            {KeyID::numpadEnter, "Enter"},
            {KeyID::tab, "Tab"},
            {KeyID::escape, "Escape"},
            {KeyID::backspace, "Backspace"},
            {KeyID::forwardDelete, "Delete"},
            {KeyID::arrowLeft, "Left"},
            {KeyID::arrowRight, "Right"},
            {KeyID::arrowUp, "Up"},
            {KeyID::arrowDown, "Down"},
            {KeyID::home, "Home"},
            {KeyID::end, "End"},
            {KeyID::pageUp, "Page Up"},
            {KeyID::pageDown, "Page Down"},
            {KeyID::help, "Insert"},
            {KeyID::numpadClear, "Num Lock"},
            {KeyID::lockKey, "Menu"},
            {KeyID::lang2Eisu, "Eisu"},
            {KeyID::lang1Kana, "Kana"},
            {KeyID::kanaMode, "Katakana/Hiragana"},
        };
        // Print Screen, Scroll Lock and Pause arrive in the places of F13 to F15.
        made.emplace(KeyID::f13, "Print Screen");
        made.emplace(KeyID::f14, "Scroll Lock");
        made.emplace(KeyID::f15, "Pause");
        for (KeyID key : Combo::fRow())
            made.emplace(key, std::string(rawValue(key)));
        return made;
    }();
    return table;
}

const std::unordered_map<KeyID, std::string>& keypadCharacters() {
    static const std::unordered_map<KeyID, std::string> table{
        {KeyID::numpad0, "0"},      {KeyID::numpad1, "1"},        {KeyID::numpad2, "2"},
        {KeyID::numpad3, "3"},      {KeyID::numpad4, "4"},        {KeyID::numpad5, "5"},
        {KeyID::numpad6, "6"},      {KeyID::numpad7, "7"},        {KeyID::numpad8, "8"},
        {KeyID::numpad9, "9"},      {KeyID::numpadDecimal, "."},  {KeyID::numpadComma, ","},
        {KeyID::numpadAdd, "+"},    {KeyID::numpadSubtract, "-"}, {KeyID::numpadMultiply, "*"},
        {KeyID::numpadDivide, "/"}, {KeyID::numpadEqual, "="},
    };
    return table;
}

const std::unordered_map<KeyID, PrintedFunction>& printedFunctions() {
    static const std::unordered_map<KeyID, PrintedFunction> table = [] {
        // F3 to F6 print functions of another desktop's own: on Linux they stay F3 to F6.
        return std::unordered_map<KeyID, PrintedFunction>{
            {KeyID::f1, {"Brightness Down", "sun.min"}},
            {KeyID::f2, {"Brightness Up", "sun.max"}},
            {KeyID::f7, {"Previous", "backward"}},
            {KeyID::f8, {"Play or Pause", "playpause"}},
            {KeyID::f9, {"Next", "forward"}},
            {KeyID::f10, {"Mute", "speaker.slash"}},
            {KeyID::f11, {"Volume Down", "speaker.wave.1"}},
            {KeyID::f12, {"Volume Up", "speaker.wave.3"}},
        };
    }();
    return table;
}

const std::unordered_map<MediaKey, PrintedFunction>& mediaKeys() {
    static const std::unordered_map<MediaKey, PrintedFunction> table = [] {
        std::unordered_map<MediaKey, PrintedFunction> made{
            {MediaKey::illuminationUp, {"Keyboard Brighter", "light.max"}},
            {MediaKey::illuminationDown, {"Keyboard Dimmer", "light.min"}},
        };
        for (MediaKey key : allMediaKeys()) {
            const auto carrier = appleFRowKey(key);
            if (!carrier)
                continue;
            if (const auto it = printedFunctions().find(*carrier); it != printedFunctions().end()) {
                made.emplace(key, it->second);
            }
        }
        return made;
    }();
    return table;
}

const std::unordered_set<KeyID>& accentEnders() {
    static const std::unordered_set<KeyID> table{
        KeyID::enter,      KeyID::tab,      KeyID::backspace,     KeyID::escape,      KeyID::arrowLeft,
        KeyID::arrowRight, KeyID::arrowUp,  KeyID::arrowDown,     KeyID::home,        KeyID::end,
        KeyID::pageUp,     KeyID::pageDown, KeyID::forwardDelete, KeyID::numpadEnter,
    };
    return table;
}

std::optional<PillInput> classify(const KeyEvent& event, const KeySet& held, bool capsLockOn,
                                  const LegendSet& legends, bool pcBoard, TopRowMode topRow, NameLookup name,
                                  NameLookup tool, bool typingVisible, bool repeated,
                                  FocusQuery textInputFocused, const std::optional<Combo>& chordAfter,
                                  ChordLookup chord, Compose compose, const KeySet& levelThreeKeys,
                                  const KeySet& composeKeys, KeypadQuery keypad) {
    if (const auto* media = std::get_if<MediaKeyEvent>(&event))
        return classifyMedia(*media, modifiers(held), repeated);
    if (const auto* unplaced = std::get_if<UnplacedKeyDown>(&event))
        return classifyUnplaced(*unplaced, describe(modifiers(held), held.intersects(levelThreeKeys)),
                                unplaced->isRepeat || repeated, typingVisible);
    const auto* down = std::get_if<KeyDown>(&event);
    if (!down)
        return std::nullopt;

    KeyID key = down->key;
    Held mods = describe(modifiers(held), held.intersects(levelThreeKeys));
    const bool rep = down->isRepeat || repeated;
    // The keypad's digits navigate while Num Lock is off, as the keymap's keypad type has it with Shift
    // held or not; without a keymap to ask, Shift turns either way round. Shift is spent only where it
    // chose the digit: with a navigation key the application gets it (Shift+Home extends a selection,
    // also where Shift took the digit away under Num Lock), so the chip keeps it.
    const auto navigation = navigationOnKeypad(key);
    const bool numLock = (down->flags & EventFlags::numLock) != 0;
    const std::optional<KeypadLevel> level =
        navigation || key == KeyID::numpad5 ? keypad(key, mods.shift, numLock) : std::nullopt;
    if ((navigation || key == KeyID::numpad5) && (level ? !level->digit : numLock == mods.shift)) {
        if (!navigation) {
            std::vector<KeyCapText> caps = heldGlyphKeycaps(mods.mods);
            caps.push_back(KeyCapText::text(std::string(keypadBegin)));
            if (mods.commandControlOrFn || mods.option)
                return PillInput::shortcut(std::move(caps), std::nullopt, rep);
            return PillInput::special(std::move(caps), std::nullopt, rep);
        }
        key = *navigation;
    }
    // A Compose key starts a sequence the keys after it finish, and types nothing of its own; it is
    // no modifier either, whichever key carries it.
    if (composeKeys.contains(key)) {
        KeySet others = held;
        others.erase(key);
        if (const Held around = describe(modifiers(others), others.intersects(levelThreeKeys));
            !around.commandControlOrFn) {
            if (typingVisible && !rep)
                compose(key, around.mods);
            return std::nullopt;
        }
    }
    const Combo c(mods.mods, key);
    const KeyKind keyKind = kind(key);

    if (!rep && chordAfter && keyKind != KeyKind::modifier) {
        if (auto chordName = chord(*chordAfter, c)) {
            if (!typingVisible && !mods.commandControlOrFn)
                return std::nullopt;
            return PillInput::chord(chordAfter->keycaps(legends, pcBoard), c.keycaps(legends, pcBoard),
                                    std::move(*chordName));
        }
    }

    if (keyKind == KeyKind::character) {
        return classifyCharacterKey(key, mods, c, rep, capsLockOn, legends, name, tool, typingVisible,
                                    textInputFocused, compose);
    }
    return classifyOtherKey(key, mods, c, rep, legends, pcBoard, topRow, name, typingVisible,
                            (down->flags & EventFlags::ownFunctionKey) != 0);
}

std::optional<std::string> accent(const KeyEvent& before, const KeySet& held, bool typingVisible,
                                  Compose compose) {
    if (!typingVisible)
        return std::nullopt;
    const auto* down = std::get_if<KeyDown>(&before);
    if (!down || !accentEnders().contains(down->key))
        return std::nullopt;
    const KeyModifiers mods = modifiers(held);
    if (!mods.removing(KeyModifiers::shift).isEmpty())
        return std::nullopt;
    const auto composed = compose(down->key, mods);
    if (!composed)
        return std::nullopt;
    const auto* typed = std::get_if<TypedText>(&*composed);
    if (!typed)
        return std::nullopt;
    // The ending key's own control character (a return, a tab, an escape) is not part of the accent.
    // Bytes below 0x20 and 0x7F never occur inside a multi-byte UTF-8 sequence, so bytes can be dropped.
    std::string text;
    for (char byte : typed->text) {
        const auto b = static_cast<unsigned char>(byte);
        if (b >= 0x20 && b != 0x7F)
            text.push_back(byte);
    }
    if (text.empty())
        return std::nullopt;
    return text;
}

std::optional<Combo> combo(const KeyEvent& event, const KeySet& held) {
    const auto* down = std::get_if<KeyDown>(&event);
    if (!down || kind(down->key) == KeyKind::modifier)
        return std::nullopt;
    return Combo(modifiers(held), down->key);
}

}  // namespace orvanta::PillClassifier

#include "core/geometry/key_label.h"

#include <array>
#include <string_view>
#include <utility>

namespace orvanta {
namespace {

using Text = std::optional<std::string>;
constexpr std::nullopt_t none = std::nullopt;

KeyLabel label(Text glyph, Text word, Text symbol) {
    return KeyLabel{std::move(glyph), std::move(word), std::move(symbol)};
}

std::array<std::optional<KeyLabel>, keyIDCount> makeLabels() {
    std::array<std::optional<KeyLabel>, keyIDCount> labels;
    auto set = [&](KeyID key, Text glyph, Text word, Text symbol) {
        labels[ordinal(key)] = label(std::move(glyph), std::move(word), std::move(symbol));
    };
    using enum KeyID;
    set(escape, none, "esc", none);
    set(tab, "⇥", "tab", none);
    set(capsLock, "⇪", "caps lock", none);
    set(enter, "↩", "return", none);
    set(backspace, "⌫", "backspace", none);
    set(shiftLeft, "⇧", "shift", none);
    set(shiftRight, "⇧", "shift", none);
    // The modifiers as PC keyboards print them.
    set(controlLeft, none, "ctrl", none);
    set(controlRight, none, "ctrl", none);
    set(altLeft, none, "alt", none);
    set(altRight, none, "alt", none);
    set(metaLeft, none, "super", none);
    set(metaRight, none, "super", none);
    set(fn, none, "fn", "globe");
    set(arrowLeft, "◀", none, none);
    set(arrowRight, "▶", none, none);
    set(arrowUp, "▲", none, none);
    set(arrowDown, "▼", none, none);
    set(lang2Eisu, none, "英数", none);
    set(lang1Kana, none, "かな", none);

    // F1 to F12 carry the media functions the keyboard prints on them.
    static constexpr std::array<std::string_view, 12> mediaSymbols{
        "sun.min", "sun.max",       "rectangle.3.group", "magnifyingglass",
        "mic",     "moon",          "backward",          "playpause",
        "forward", "speaker.slash", "speaker.wave.1",    "speaker.wave.3",
    };
    for (std::size_t i = 0; i < mediaSymbols.size(); ++i) {
        KeyID key = static_cast<KeyID>(ordinal(f1) + i);
        set(key, none, std::string(rawValue(key)), std::string(mediaSymbols[i]));
    }
    for (std::size_t i = ordinal(f13); i <= ordinal(f19); ++i) {
        KeyID key = static_cast<KeyID>(i);
        set(key, none, std::string(rawValue(key)), none);
    }

    set(touchID, none, none, "touchid");
    set(lockKey, none, none, "lock");
    set(help, none, "insert", none);  // the Insert key of PC keyboards
    set(home, "↖", "home", none);
    set(end, "↘", "end", none);
    set(pageUp, "⇞", "page up", none);
    set(pageDown, "⇟", "page down", none);
    set(forwardDelete, "⌦", "delete", none);

    for (std::size_t i = 0; i <= 9; ++i) {
        set(static_cast<KeyID>(ordinal(numpad0) + i), std::string(1, static_cast<char>('0' + i)), none, none);
    }
    set(numpadDecimal, ".", none, none);
    set(numpadAdd, "+", none, none);
    set(numpadSubtract, "-", none, none);
    set(numpadMultiply, "*", none, none);
    set(numpadDivide, "/", none, none);
    set(numpadEqual, "=", none, none);
    set(numpadComma, ",", none, none);
    set(numpadEnter, "⌤", "enter", none);
    set(numpadClear, none, "num lock", none);  // the Num Lock key of PC keyboards
    return labels;
}

}  // namespace

const std::optional<KeyLabel>& KeyLabel::apple(KeyID key) {
    static const std::array<std::optional<KeyLabel>, keyIDCount> labels = makeLabels();
    return labels[ordinal(key)];
}

}  // namespace orvanta

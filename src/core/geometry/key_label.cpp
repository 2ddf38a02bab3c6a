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
    set(enter, "↩", "enter", none);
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
    set(fn, none, "fn", none);
    set(arrowLeft, "◀", none, none);
    set(arrowRight, "▶", none, none);
    set(arrowUp, "▲", none, none);
    set(arrowDown, "▼", none, none);
    set(lang2Eisu, none, "英数", none);
    set(lang1Kana, none, "かな", none);
    set(kanaMode, none, "カタカナ", none);

    // PC keyboards print the function keys' names alone.
    for (std::size_t i = ordinal(f1); i <= ordinal(f19); ++i) {
        KeyID key = static_cast<KeyID>(i);
        set(key, none, std::string(rawValue(key)), none);
    }

    set(touchID, none, none, "touchid");
    set(lockKey, none, "menu", none);  // where the Menu key of PC keyboards arrives
    set(help, none, "insert", none);   // the Insert key of PC keyboards
    set(home, none, "home", none);
    set(end, none, "end", none);
    set(pageUp, none, "page up", none);
    set(pageDown, none, "page down", none);
    set(forwardDelete, none, "delete", none);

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

std::array<std::optional<KeyLabel>, keyIDCount> makePCLabels() {
    std::array<std::optional<KeyLabel>, keyIDCount> labels = makeLabels();
    auto word = [&](KeyID key, std::string text) {
        labels[ordinal(key)] = label(none, std::move(text), none);
    };
    using enum KeyID;
    word(f13, "prt sc");
    word(f14, "scr lk");
    word(f15, "pause");
    word(lang2Eisu, "無変換");
    word(lang1Kana, "変換");
    // A PC keypad's Enter says its name, as the main Enter does.
    word(numpadEnter, "enter");
    return labels;
}

}  // namespace

const std::optional<KeyLabel>& KeyLabel::apple(KeyID key) {
    static const std::array<std::optional<KeyLabel>, keyIDCount> labels = makeLabels();
    return labels[ordinal(key)];
}

const std::optional<KeyLabel>& KeyLabel::pc(KeyID key) {
    static const std::array<std::optional<KeyLabel>, keyIDCount> labels = makePCLabels();
    return labels[ordinal(key)];
}

}  // namespace orvanta

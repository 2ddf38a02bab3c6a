#include "core/presentation/privacy_rules.h"

#include <algorithm>

#include "core/text/unicode.h"

namespace orvanta::PrivacyRules {
namespace {

constexpr KeySet shortcutModifiers{KeyID::metaLeft, KeyID::metaRight, KeyID::controlLeft, KeyID::controlRight,
                                   KeyID::fn};
constexpr KeySet keypadSpecials{KeyID::numpadEnter, KeyID::numpadClear};
constexpr KeySet editingKeys{KeyID::backspace,  KeyID::forwardDelete, KeyID::arrowLeft,
                             KeyID::arrowRight, KeyID::arrowUp,       KeyID::arrowDown};
constexpr KeySet shiftKeys{KeyID::shiftLeft, KeyID::shiftRight};
// Held with a key of hidden typing, these say how it was typed or corrected (AltGr's symbols, Ctrl+A).
constexpr KeySet typingModifiers{KeyID::controlLeft, KeyID::controlRight, KeyID::altLeft, KeyID::altRight};
constexpr int64_t shortcutModifierBits = 1 | 8 | 16;  // command, control, function

}  // namespace

PrivacyState state(bool paused, bool secureInput, const std::optional<std::string>& secureInputHolder,
                   const std::optional<AppRef>& front, const PrivacySettings& settings) {
    if (paused)
        return {true, TypingVisibility::hidden, PillStatus::paused()};
    if (secureInput) {
        if (secureInputHolder && !secureInputHolder->empty())
            return {false, TypingVisibility::hidden, PillStatus::secureInputIn(*secureInputHolder)};
        return {false, TypingVisibility::hidden, PillStatus::secureInput()};
    }
    if (front) {
        auto listed = std::find_if(settings.hiddenApps.begin(), settings.hiddenApps.end(),
                                   [&](const AppRef& app) { return app.bundleID == front->bundleID; });
        if (listed != settings.hiddenApps.end())
            return {false, TypingVisibility::hidden,
                    PillStatus::hiddenIn(front->name.empty() ? listed->name : front->name)};
    }
    return {false, settings.hideLetters ? TypingVisibility::dots : TypingVisibility::shown, std::nullopt};
}

bool typesAlone(KeyID key) {
    switch (kind(key)) {
        case KeyKind::character:
            return true;
        case KeyKind::numpad:
            return !keypadSpecials.contains(key);
        default:
            return false;
    }
}

bool isTyping(KeyID key, const KeySet& held) {
    return typesAlone(key) && !held.intersects(shortcutModifiers);
}

bool isTyping(const Combo& combo) {
    return typesAlone(combo.key) && (combo.modifiers.rawValue & shortcutModifierBits) == 0;
}

bool editsTyping(KeyID key, const KeySet& held) {
    return editingKeys.contains(key) ||
           (key == KeyID::keyA && held.intersects(KeySet{KeyID::controlLeft, KeyID::controlRight}));
}

bool editsTyping(const Combo& combo) {
    return editingKeys.contains(combo.key) ||
           (combo.key == KeyID::keyA && combo.modifiers.contains(KeyModifiers::control));
}

KeySet boardKeys(const KeySet& pressed, const KeySet& typedDown, const KeySet& hiddenAtDown,
                 const PrivacyState& state) {
    if (state.paused)
        return {};
    if (state.typing == TypingVisibility::shown)
        return pressed - hiddenAtDown;
    if (state.typing == TypingVisibility::dots)
        return pressed - typedDown;
    KeySet dark = typedDown | shiftKeys;
    if (!(pressed & typedDown).empty())
        dark |= typingModifiers;
    return pressed - dark;
}

std::string dotted(std::string_view text) {
    std::string out;
    for (const std::string& cluster : unicode::graphemeClusters(text))
        out += cluster == " " ? std::string_view(" ") : std::string_view("\u2022");
    return out;
}

}  // namespace orvanta::PrivacyRules

#include "core/presentation/privacy_rules.h"

#include <algorithm>

#include "core/text/unicode.h"

namespace orvanta {

bool PrivacyState::isSecureInput() const {
    return status && (std::holds_alternative<PillStatus::SecureInputIn>(status->value) ||
                      std::holds_alternative<PillStatus::SecureInput>(status->value));
}

namespace PrivacyRules {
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
constexpr KeySet altKeys{KeyID::altLeft, KeyID::altRight};

const KeySet& everyKey() {
    static const KeySet keys = [] {
        KeySet set;
        for (KeyID key : allKeyIDs())
            set.insert(key);
        return set;
    }();
    return keys;
}

const KeySet& typingKeys() {
    static const KeySet keys = [] {
        KeySet set;
        for (KeyID key : allKeyIDs())
            if (typesAlone(key))
                set.insert(key);
        return set;
    }();
    return keys;
}

}  // namespace

PrivacyState state(bool paused, bool secureInput, const std::optional<std::string>& secureInputHolder,
                   const std::optional<AppRef>& front, const PrivacySettings& settings, bool frontUnseen) {
    if (paused)
        return {true, TypingVisibility::hidden, PillStatus::paused()};
    if (secureInput) {
        if (secureInputHolder && !secureInputHolder->empty())
            return {false, TypingVisibility::hidden, PillStatus::secureInputIn(*secureInputHolder)};
        return {false, TypingVisibility::hidden, PillStatus::secureInput()};
    }
    if (front && frontUnseen)
        return {false, TypingVisibility::hidden, PillStatus::hiddenIn(front->name)};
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

bool holdsShortcutModifier(const KeySet& held, const KeySet& levelThreeKeys) {
    return held.intersects(shortcutModifiers) || !((held & altKeys) - levelThreeKeys).empty();
}

bool isTyping(KeyID key, const KeySet& held, const KeySet& levelThreeKeys) {
    return typesAlone(key) && !holdsShortcutModifier(held, levelThreeKeys);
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
                 const PrivacyState& state, const KeySet& levelThreeKeys) {
    if (state.hearsNoKeys())
        return {};
    if (state.typing == TypingVisibility::shown)
        return pressed - hiddenAtDown;
    if (state.typing == TypingVisibility::dots)
        return pressed - typedDown;
    KeySet dark = typedDown;
    if (!holdsShortcutModifier(pressed, levelThreeKeys))
        dark |= shiftKeys;
    if (!(pressed & typedDown).empty())
        dark |= typingModifiers;
    return pressed - dark;
}

KeySet darkKeys(const PrivacyState& state, const KeySet& held, const KeySet& levelThreeKeys) {
    if (state.hearsNoKeys())
        return everyKey();
    if (state.typing == TypingVisibility::shown)
        return {};
    const bool shortcut = holdsShortcutModifier(held, levelThreeKeys);
    KeySet dark = shortcut ? KeySet{} : typingKeys();
    if (state.typing == TypingVisibility::hidden) {
        dark |= editingKeys;
        if (!shortcut)
            dark |= shiftKeys;
        if (held.intersects(KeySet{KeyID::controlLeft, KeyID::controlRight}))
            dark.insert(KeyID::keyA);
    }
    return dark;
}

std::string dotted(std::string_view text) {
    std::string out;
    for (const std::string& cluster : unicode::graphemeClusters(text))
        out += cluster == " " ? std::string_view(" ") : std::string_view("\u2022");
    return out;
}

}  // namespace PrivacyRules
}  // namespace orvanta

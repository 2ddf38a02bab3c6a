#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/presentation/presentation_shortcuts.h"
#include "app/shell/hot_keys.h"
#include "core/combos/combo.h"
#include "core/legends/legend_set.h"
#include "core/shortcuts/system_shortcut.h"

namespace orvanta {

// What a shortcut recorder produces: modifiers and one key. None means the person cleared it.
struct RecordedShortcut {
    KeyModifiers modifiers;
    KeyID key;

    Combo combo() const { return Combo(modifiers, key); }
    bool operator==(const RecordedShortcut&) const = default;
};

// The verdict on a proposed global shortcut. `ok` and `cleared` have no refusal sentence.
struct ShortcutCheck {
    enum class Kind : uint8_t {
        ok,
        cleared,            // the person cleared it; nothing is to be registered
        needsModifier,      // it would catch normal typing
        hasFn,              // fn cannot be part of a global hot key
        takenByAnotherApp,  // registering failed: another client holds it
        usedBySystem,       // the desktop uses it; `name` is the desktop's name for it
        usedByOrvanta,      // one of the program's own shortcuts has it; `name` names that one
    };
    Kind kind = Kind::ok;
    std::string name;

    static ShortcutCheck of(Kind kind, std::string name = {}) { return {kind, std::move(name)}; }
    bool operator==(const ShortcutCheck&) const = default;
};

std::string_view caseName(ShortcutCheck::Kind kind);
// Why a check refused a shortcut, as the log says it; "nothing" for one it allowed.
std::string logReason(const ShortcutCheck& check);

namespace PresentationCopy::Shortcuts {
// The sentence that tells why a shortcut was refused; none for ok and cleared.
std::optional<std::string> refusal(const ShortcutCheck& check);
}  // namespace PresentationCopy::Shortcuts

// The one judgement every global shortcut the person records passes before it is registered.
namespace OrvantaShortcutCheck {

using Taken = std::vector<std::pair<Combo, std::string>>;

// In this order: fn; a combination that would catch typing (neither Super nor Ctrl, and with Alt a
// character or keypad key, without Alt anything but F1 to F19); the first of `own` with the same
// combination; the desktop's own shortcut; otherwise ok.
ShortcutCheck check(const Combo& combo, const Taken& own, const SystemShortcutIndex& system);

}  // namespace OrvantaShortcutCheck

// A combination from its hot-key form (the reverse of hotKeyCombo): none for a key code above 16 bits or
// one no key has; mask bits other than the four modifiers are ignored.
std::optional<Combo> comboFromHotKey(const HotKeyCombo& hotKey);

// The written form of a combination as the settings show it: the keycaps in order joined by "+"
// (Ctrl+Alt+K).
std::string shortcutText(const Combo& combo, const LegendSet& legends);
inline std::string shortcutText(const RecordedShortcut& shortcut, const LegendSet& legends) {
    return shortcutText(shortcut.combo(), legends);
}

}  // namespace orvanta

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/combos/combo.h"
#include "core/combos/key_modifiers.h"
#include "core/keys/key_event.h"
#include "core/keys/key_id.h"
#include "core/keys/key_set.h"
#include "core/legends/key_typing.h"
#include "core/pill/pill_input.h"
#include "core/util/function_ref.h"

namespace orvanta {

struct LegendSet;

// How the function row of the keyboard behaves.
enum class TopRowMode : uint8_t {
    media,         // F1 to F12 do what is printed on them unless fn is held
    functionKeys,  // F1 to F12 are plain function keys unless fn is held
};

// Decides what the pill shows for one key event. Everything it needs about the system (held keys, the
// layout, the front application's names, the dead-key state) comes in as arguments, so recorded events
// replay exactly. Modifiers come from the physical keys held, never from the event's flags.
namespace PillClassifier {

// The front application's name for a combination, or nothing.
using NameLookup = FunctionRef<std::optional<std::string>(const Combo&)>;
// The name of a two-step shortcut, first step then second, or nothing.
using ChordLookup = FunctionRef<std::optional<std::string>(const Combo&, const Combo&)>;
using FocusQuery = FunctionRef<bool()>;
// Types the key through the layout, advancing the dead-key state the caller keeps; nothing when no
// layout typing is available. Each call advances that state, so it is asked at most once per event.
using Compose = FunctionRef<std::optional<ComposedText>(KeyID, KeyModifiers)>;
// What a keypad key is with Shift held or not and Num Lock as it is, as the keymap in force says;
// nothing when it cannot say.
using KeypadQuery = FunctionRef<std::optional<KeypadLevel>(KeyID, bool shift, bool numLock)>;

// What the function row prints on a key, or what a media key does.
struct PrintedFunction {
    std::string name;
    std::string symbol;
    bool operator==(const PrintedFunction&) const = default;
};

// The word shown for a special key: Return, arrows, F1 to F19...
const std::unordered_map<KeyID, std::string>& words();
// The character each keypad key types.
const std::unordered_map<KeyID, std::string>& keypadCharacters();
// F1 to F12 by what they are printed with.
const std::unordered_map<KeyID, PrintedFunction>& printedFunctions();
const std::unordered_map<MediaKey, PrintedFunction>& mediaKeys();
// The navigation and editing keys that end a pending dead key.
const std::unordered_set<KeyID>& accentEnders();

// `held`: the keys held once the event has been applied to the key state. `repeated`: the pill's own
// repeat filter's verdict. `pcBoard`: the board pictures a PC keyboard, whose caps the pill names keys
// by. `textInputFocused` is asked only for a space and for a key a tool binding names (in a text field
// it types), `chordAfter` is the first step
// of a pending two-step shortcut. `levelThreeKeys`: the Alt keys that type the layout's third level
// (AltGr); any other Alt makes a shortcut, as Ctrl does. `composeKeys`: the keys the keymap in force
// makes Compose keys. Nothing when the pill shows nothing for the event.
std::optional<PillInput> classify(const KeyEvent& event, const KeySet& held, bool capsLockOn,
                                  const LegendSet& legends, bool pcBoard, TopRowMode topRow, NameLookup name,
                                  NameLookup tool, bool typingVisible, bool repeated,
                                  FocusQuery textInputFocused, const std::optional<Combo>& chordAfter,
                                  ChordLookup chord, Compose compose, const KeySet& levelThreeKeys,
                                  const KeySet& composeKeys, KeypadQuery keypad);

// The text a pending dead key leaves behind when a navigation or editing key ends it; the caller shows
// it as typed text before it classifies the same event.
std::optional<std::string> accent(const KeyEvent& before, const KeySet& held, bool typingVisible,
                                  Compose compose);

// The combination a key-down of a non-modifier key makes with the held modifiers.
std::optional<Combo> combo(const KeyEvent& event, const KeySet& held);

}  // namespace PillClassifier
}  // namespace orvanta

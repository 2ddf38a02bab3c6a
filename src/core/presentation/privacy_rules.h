#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/combos/combo.h"
#include "core/keys/key_id.h"
#include "core/keys/key_set.h"
#include "core/pill/pill_status.h"
#include "core/presentation/typing_visibility.h"
#include "core/settings/app_ref.h"
#include "core/settings/presentation_settings.h"

namespace orvanta {

// How much of what is typed may be shown now: nothing while paused, no typed characters while typing is
// hidden, dots in their place while it is dotted, and the status line the pill shows meanwhile.
struct PrivacyState {
    bool paused = false;
    TypingVisibility typing = TypingVisibility::shown;
    std::optional<PillStatus> status;

    // Not paused, typing shown, no status: where every holder of a state starts.
    static PrivacyState open() { return {}; }

    // Secure input holds the keys (a password field, a terminal's password prompt, the lock screen): as
    // where the system keeps every key from this program, nothing of any key shows, sounds or reaches a
    // face; only the status does.
    bool isSecureInput() const;
    // Nothing but the key state may hear a key now: paused, or secure input holds the keys.
    bool hearsNoKeys() const { return paused || isSecureInput(); }

    bool operator==(const PrivacyState&) const = default;
};

// The pure rules behind PrivacyState; the privacy controller feeds them the live situation.
namespace PrivacyRules {

// First matching situation wins: paused, secure input (named by its holder when there is one), a front
// application we cannot see into (`frontUnseen`: what is typed there cannot be told from a password), a
// listed application in front, and otherwise the person's choice of dotted letters. `front` is none when
// there is no front application to report (or it is this program).
PrivacyState state(bool paused, bool secureInput, const std::optional<std::string>& secureInputHolder,
                   const std::optional<AppRef>& front, const PrivacySettings& settings,
                   bool frontUnseen = false);

// A key types a character by itself: character keys and the keypad but its Enter and Clear.
bool typesAlone(KeyID key);
// The held keys make a shortcut of a key pressed with them: a Command, Control or Fn key, or an Alt key
// that is not one of `levelThreeKeys` (a plain Alt types nothing here; AltGr types the third level).
bool holdsShortcutModifier(const KeySet& held, const KeySet& levelThreeKeys);
// The press of `key` types a character with `held` down: it types alone and no shortcut modifier is
// held. Shift and the level-three Alt only change which character it is.
bool isTyping(KeyID key, const KeySet& held, const KeySet& levelThreeKeys);
bool isTyping(KeyID key, const KeySet& held);
// The combination types a character: its key types alone and its modifiers hold none of Command,
// Control and Fn.
bool isTyping(const Combo& combo);

// A key that corrects typing: Backspace, Delete and the arrows, whatever is held with them, and A with
// Control, which selects all of it. Where typing is hidden, how it was corrected is hidden too.
bool editsTyping(KeyID key, const KeySet& held);
bool editsTyping(const Combo& combo);

// The pressed keys the board may light: none while paused or while secure input holds the keys; while
// typing is dotted, the pressed keys less the typed keys still down; while it is hidden, less the Shift
// keys too while no shortcut modifier is held (they would show where the capitals were; with Ctrl, Super
// or a plain Alt they are part of the shortcut the pill names) and Control and Alt while a typed key is
// down with them; while it is shown, the pressed keys less those that went down while it was not, so such
// a key stays dark until it is released. The typed keys of hidden typing are its editing keys too.
KeySet boardKeys(const KeySet& pressed, const KeySet& typedDown, const KeySet& hiddenAtDown,
                 const PrivacyState& state, const KeySet& levelThreeKeys = {});
// The keys the board keeps dark now whatever lights them, a click on its caps included, with `held` (the
// pressed and latched modifiers) down: every key while nothing may be heard; the typing keys while typing
// is dotted; while it is hidden, its editing keys too and Shift, where no shortcut modifier is held.
KeySet darkKeys(const PrivacyState& state, const KeySet& held, const KeySet& levelThreeKeys = {});

// Every user-perceived character but the space becomes "•", so word lengths stay visible.
std::string dotted(std::string_view text);

}  // namespace PrivacyRules
}  // namespace orvanta

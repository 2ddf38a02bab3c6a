#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/combos/combo.h"
#include "core/combos/key_modifiers.h"
#include "core/combos/key_signature.h"
#include "core/keys/key_id.h"

namespace orvanta {

// The written form of one keystroke, or of two separated by one space, as shortcut packs, sheet
// files and automation hold it: modifier names joined by "+", then a key name, "plus", a physical
// key's code name in brackets, or one character. Reading takes the words of either keyboard ("super",
// "win", "meta" or "cmd"; "alt", "altgr" or "opt"; "ctrl"; "shift"; "fn"; "hyper") and ignores case;
// writing gives the canonical form of the files, "ctrl+opt+shift+cmd+fn+", which every reader of a
// pack or a sheet knows.
namespace KeySpec {

// The key of a step, a name or one grapheme, is at most this many bytes; a whole spec at most
// maxTextBytes. Longer texts are refused before they are looked at.
inline constexpr std::size_t maxKeyTextBytes = 64;
inline constexpr std::size_t maxTextBytes = 256;

// One or two steps, or nothing when the text is refused. A modifier may be written once per step.
std::optional<std::vector<KeySignature>> parse(std::string_view text);
std::string format(std::span<const KeySignature> steps);
// Names physical keys only, so the text identifies a shortcut on every keyboard layout.
std::string physical(std::span<const Combo> combos);

const std::unordered_map<std::string, KeyModifiers>& modifierNames();
const std::unordered_map<std::string, KeyID>& keyNames();
const std::unordered_map<KeyID, std::string>& namesByKey();
// Every key's lower-case code name ("keya", "delete", "numpadenter") to its virtual key code.
const std::unordered_map<std::string, uint16_t>& physicalCodes();

}  // namespace KeySpec
}  // namespace orvanta

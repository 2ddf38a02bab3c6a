#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "core/clicktyping/key_post.h"
#include "core/keys/key_id.h"

namespace orvanta {

// Which request a board key makes, given fn and how the keyboard's top row is set up.
namespace KeyPostMapping {

// The key that fn turns a navigation key into: the arrows into page up, page down, home and end,
// backspace into forward delete.
std::optional<KeyID> fnNavigation(KeyID key);

// The function printed on the top row of the keyboard the board draws (F1 to F12).
std::optional<KeyTarget> printedFunction(KeyID key);

// The codes the printed functions of F3 to F6 post. They launch something rather than type, so a held
// cap never repeats them.
std::span<const uint16_t> topRowAliasCodes();
bool isTopRowAliasCode(uint16_t code);

// While fnKeysAreStandard is off, F1 to F12 post their printed functions unless fn is held; while it
// is on, they do so only with fn. No target for a key without a virtual key code.
std::optional<KeyTarget> target(KeyID key, bool fn, bool fnKeysAreStandard, bool topRowPrintsMedia);

}  // namespace KeyPostMapping
}  // namespace orvanta

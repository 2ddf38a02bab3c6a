#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/keys/key_id.h"
#include "core/legends/key_layout_data.h"
#include "core/legends/legend_set.h"
#include "core/text/unicode.h"

namespace orvanta::LegendProvider {

// The general categories that count as letters: Lu, Ll, Lt, Lm and Lo.
const std::array<unicode::GeneralCategory, 5>& letterCategories();

// The legends of every character key the layout prints something on, the Command characters that
// differ from the plain ones, and a typing through the layout when it can be used for typing. A
// missing layout gives an empty set.
LegendSet legends(const std::shared_ptr<const KeyLayoutData>& layout);

// What the key prints in one modifier state (translation units: command 1, shift 2, option 8), with
// dead keys answering their own mark. Empty when the layout is unusable, the translation fails, or
// the answer holds a control character; made drawable by printableLegend.
std::string translate(uint16_t keyCode, uint32_t modifierState, const KeyLayoutData& layout);

// A key's text as a cap can print it. Bidirectional formatting characters (embeddings, overrides,
// isolates and the direction marks) are dropped, so that no legend can reorder the text around it;
// a text left with nothing visible (format characters such as joiners and the soft hyphen, spaces,
// private-use and unassigned code points) is empty; a text that starts with a combining mark gets a
// dotted circle to sit on.
std::string printableLegend(std::string_view text);

// The keys a layout's legends and Command characters are read for, in key order: character keys
// with a virtual key code, without the space bar.
std::span<const KeyID> legendKeys();

// The legends of a key, from its four layers; nothing when all four are empty.
std::optional<KeyLegends> keyLegends(uint16_t keyCode, const KeyLayoutData& layout);

// The two-legend form of a key from its plain and shifted characters; nothing for an ordinary
// letter key, a key without both, or one whose shift types the same.
std::optional<DualLegend> dual(std::string_view base, std::string_view shift);

}  // namespace orvanta::LegendProvider

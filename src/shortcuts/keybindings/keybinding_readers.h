#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "shortcuts/keybindings/keybinding_reader.h"

namespace orvanta {

namespace KeybindingReaders {
using List = std::vector<std::shared_ptr<const KeybindingReader>>;
// Every reader, in registry order; made once.
const List& all();
// The readers of programs that exist on this system: the two whose programs exist only elsewhere are
// left out.
const List& live();
// The reader with that id among all, or nothing.
std::shared_ptr<const KeybindingReader> byID(std::string_view id);
}  // namespace KeybindingReaders

}  // namespace orvanta

#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/faces/board_face.h"
#include "core/keys/key_event.h"
#include "core/keys/key_set.h"
#include "core/keys/key_state.h"
#include "core/pill/pill_model.h"

// The JSON forms that `replay` and `coordinator` print.
namespace orvanta::probe {

std::string_view layerName(CharacterLayer layer);
nlohmann::json keySetJSON(const KeySet& keys);
nlohmann::json deadline(std::optional<double> next);
// {"kind":"keys"}, {"kind":"cheatsheet","modifiers":1,"glyphs":["⌘"],"pinned":false}...
nlohmann::json faceJSON(const BoardFace& face);
nlohmann::json pillItemsJSON(const std::vector<PillItem>& items);

}  // namespace orvanta::probe

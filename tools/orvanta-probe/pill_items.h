#pragma once
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/pill/pill_model.h"

// The items `render pill` draws.
namespace orvanta::probe {

// A JSON array of items in the chip form `replay` prints: {"id": N, "leavingSince": T, "typing": TEXT}
// or {"keycaps": [{"text": T} | {"symbol": NAME}...], "name": TEXT, "count": N, "kind": KIND}. Answers
// the reason when the text does not read.
std::expected<std::vector<PillItem>, std::string> readPillItems(std::string_view text);

}  // namespace orvanta::probe

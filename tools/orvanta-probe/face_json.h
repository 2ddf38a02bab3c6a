#pragma once
#include <optional>
#include <string>

#include "core/faces/face_labels.h"
#include "core/json/json_value.h"

// The --face JSON that `render board` and `render page` both take.
namespace orvanta::probe {

// A board face and what its caps show: {"kind": "keys" | "cheatsheet" | "toolKeys", "modifiers": N,
// "pinned": B, "caps": {"KeyC": {"label": "Copy"}, ...}, "fill": "visible" | "dimmed" | "blank",
// "tag": TEXT, "held": ["MetaLeft", ...]}. Plain keys with nothing on them is no face at all.
// Answers the reason when the document does not read.
std::optional<std::string> readFace(const JSONValue& document, std::optional<FaceLabels>& face);

}  // namespace orvanta::probe

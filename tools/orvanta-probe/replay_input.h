#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/keys/key_event.h"
#include "core/keys/key_set.h"

// The lines `replay` reads.
namespace orvanta::probe {

// One line: {"t": seconds, "down": [key names really down], "event": {"keyDown": {...}}} or, instead
// of the event, "tick": true or false.
struct ReplayLine {
    double t = 0;
    KeySet down;
    std::optional<KeyEvent> event;  // none: a tick
};

// Answers the reason when the line does not read: "not a JSON object", "missing or bad \"t\"",
// "bad \"event\"" or "neither \"event\" nor \"tick\"".
std::expected<ReplayLine, std::string> readReplayLine(std::string_view line);

}  // namespace orvanta::probe

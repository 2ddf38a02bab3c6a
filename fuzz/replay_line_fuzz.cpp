// Replay lines are typed by hand or made by scripts: whatever reads has a time that is neither negative
// nor infinite, and names only real keys as down.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "replay_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto line = orvanta::probe::readReplayLine(text);
    if (!line) {
        return 0;
    }
    if (!(line->t >= 0) || !std::isfinite(line->t)) {
        __builtin_trap();
    }
    return 0;
}

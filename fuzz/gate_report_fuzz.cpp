// Legibility reports come back from other machines and other runs: whatever reads gives one line per
// failure, never a control character in it, and writes back to JSON that reads as the same failure.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "render/gates/gate_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto failures = orvanta::GateReport::decode(text);
    if (!failures) {
        return 0;
    }
    for (const orvanta::GateFailure& failure : *failures) {
        for (const char c : failure.summary()) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F) {
                __builtin_trap();
            }
        }
        const auto reread = orvanta::gateFailureFromJSON(orvanta::toJSON(failure));
        if (!reread || *reread != failure) {
            __builtin_trap();
        }
    }
    return 0;
}

// The blank gate judges any image it is given: whatever the image decoder makes of the bytes, a picture
// over the size limit is refused, and judging a picture of up to a million pixels must neither crash nor
// report an impossible count of colours.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gate_image.h"

#include "render/gates/render_gates.h"

namespace {

constexpr qint64 kJudgedPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto image =
        orvanta::probe::decodeGateImage(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!image) {
        return 0;
    }
    if (image->width() > orvanta::probe::kMaxGateImageSide ||
        image->height() > orvanta::probe::kMaxGateImageSide) {
        __builtin_trap();
    }
    // Judging runs the same code at any size, and a few bytes can decode to sixteen million pixels, which
    // an unoptimised build with the sanitizers judges in longer than the fuzzer's time limit. The size
    // limit above still holds for every image.
    if (static_cast<qint64>(image->width()) * image->height() > kJudgedPixels) {
        return 0;
    }
    for (const orvanta::GateFailure& failure : orvanta::RenderGates::blankFailures(*image, false)) {
        if (failure.colours &&
            (*failure.colours < 0 || *failure.colours > orvanta::GateFailure::maxColours)) {
            __builtin_trap();
        }
    }
    return 0;
}

#include "render/legends/pixel_mask_source.h"

#include <mutex>

namespace orvanta::PixelMasks {

namespace {

struct Installed {
    std::mutex lock;
    std::shared_ptr<const PixelMaskSource> source;
};

Installed& installed() {
    static Installed shared;
    return shared;
}

}  // namespace

void install(std::shared_ptr<const PixelMaskSource> source) {
    std::lock_guard guard(installed().lock);
    installed().source = std::move(source);
}

std::optional<PixelMask> mask(std::string_view text, double size) {
    std::shared_ptr<const PixelMaskSource> source;
    {
        std::lock_guard guard(installed().lock);
        source = installed().source;
    }
    return source ? source->mask(text, size) : std::nullopt;
}

}  // namespace orvanta::PixelMasks

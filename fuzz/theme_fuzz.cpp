// Theme files come from anywhere (downloads, mail, other people's libraries): whatever the reader
// accepts must write, read back, and write again to the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/theme/theme_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto theme = orvanta::ThemeCodec::decode(text);
    if (!theme) {
        return 0;
    }
    const auto written = orvanta::ThemeCodec::encode(*theme);
    if (!written) {
        __builtin_trap();
    }
    const auto reread = orvanta::ThemeCodec::decode(*written);
    if (!reread) {
        // Pretty printing can take a file near the size limit over it; nothing else may refuse.
        if (reread.error() != orvanta::ThemeError::tooLarge()) {
            __builtin_trap();
        }
        return 0;
    }
    const auto rewritten = orvanta::ThemeCodec::encode(*reread);
    if (!rewritten || *rewritten != *written) {
        __builtin_trap();
    }
    return 0;
}

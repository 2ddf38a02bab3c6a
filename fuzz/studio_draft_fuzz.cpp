// An imported theme may carry any "studio" part and any caps: reopening it in the Studio and building it,
// with the profile changed so that every paint is shaped again, must give a theme that can be written.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/studio/studio_draft.h"
#include "core/theme/theme_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto theme = orvanta::ThemeCodec::decode(text);
    if (!theme) {
        return 0;
    }
    orvanta::StudioDraft draft = orvanta::StudioDraft::reopening(*theme);
    if (!orvanta::ThemeCodec::encode(draft.build())) {
        __builtin_trap();
    }
    draft.edits.setProfile(theme->caps.profile == orvanta::CapProfile::sa ? orvanta::CapProfile::oem
                                                                          : orvanta::CapProfile::sa);
    draft.edits.setAccent(orvanta::ThemeColor{0.2, 0.4, 0.9, 1});
    if (!orvanta::ThemeCodec::encode(draft.build())) {
        __builtin_trap();
    }
    return 0;
}

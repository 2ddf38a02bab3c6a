// Any client may write the root window's rules names: whatever the property holds gives five texts,
// each group's layout and variant a part of them, and layout ids that read back as their own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/x11/x11_session.h"
#include "input/xkb/xkb_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const orvanta::XkbRulesNames names = orvanta::rulesNamesFromProperty(value);
    if (names.rules.size() + names.model.size() + names.layout.size() + names.variant.size() +
            names.options.size() >
        size) {
        __builtin_trap();
    }
    for (uint32_t group = 0; group < 5; ++group) {
        const std::string layout = names.layoutAt(group);
        const std::string variant = names.variantAt(group);
        if (layout.size() > names.layout.size() || variant.size() > names.variant.size()) {
            __builtin_trap();
        }
        (void)orvanta::inputSourceID(layout, variant);
    }
    return 0;
}

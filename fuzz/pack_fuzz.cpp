// Pack files are edited by hand. Whatever reads must write, and what is written must read back as the
// same pack, unknown members included, with its keys in their canonical written form.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/combos/key_spec.h"

#include "shortcuts/packs/pack_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto pack = orvanta::PackCodec::decode(text);
    if (!pack)
        return 0;
    auto written = orvanta::PackCodec::encode(*pack);
    if (!written)
        __builtin_trap();
    auto again = orvanta::PackCodec::decode(*written);
    if (!again)
        __builtin_trap();
    orvanta::Pack canonical = *pack;
    for (auto& group : canonical.groups)
        for (auto& entry : group.entries) {
            auto keys = orvanta::KeySpec::parse(orvanta::KeySpec::format(entry.keys));
            if (!keys)
                __builtin_trap();
            entry.keys = std::move(*keys);
        }
    if (*again != canonical)
        __builtin_trap();
    if (orvanta::PackCodec::encode(*again) != written)
        __builtin_trap();
    for (const auto& entry : pack->entries())
        (void)entry.isTool();
    return 0;
}

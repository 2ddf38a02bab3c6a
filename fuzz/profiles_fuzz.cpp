// Stored profiles may come from a newer version or a damaged defaults file. Whatever reads must write,
// and what is written must read again with every entry in its place: the readable profiles readable,
// the set-aside ones set aside.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/profiles/profile_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto decoded = orvanta::ProfileCodec::decode(text);
    if (!decoded)
        return 0;
    if (decoded->skipped != static_cast<int>(decoded->set.unparsed.size()))
        __builtin_trap();
    auto written = orvanta::ProfileCodec::encode(decoded->set);
    if (!written)
        __builtin_trap();
    auto again = orvanta::ProfileCodec::decode(*written);
    if (!again)
        __builtin_trap();
    const auto& before = decoded->set;
    const auto& after = again->set;
    if (after.profiles.size() != before.profiles.size() || again->skipped != decoded->skipped ||
        after.version != before.version || after.chosen != before.chosen || after.active != before.active)
        __builtin_trap();
    for (std::size_t i = 0; i < before.profiles.size(); ++i) {
        const auto& a = before.profiles[i];
        const auto& b = after.profiles[i];
        if (a.id != b.id || a.builtIn != b.builtIn || a.hotKey != b.hotKey ||
            a.apps.size() != b.apps.size() || a.look.mode != b.look.mode || a.look.unit != b.look.unit ||
            a.look.unread != b.look.unread)
            __builtin_trap();
        if (b.look.unit < 26 || b.look.unit > 64 || b.name.empty())
            __builtin_trap();
    }
    if (!orvanta::ProfileCodec::encode(after))
        __builtin_trap();
    return 0;
}

// Sheet files come from other people and from hand editing. Whatever reads must write, and what is
// written must read again with the same application, version, renames, hidden keys and additions.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/shortcuts/sheet_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto sheet = orvanta::SheetCodec::decode(text);
    if (!sheet)
        return 0;
    auto written = orvanta::SheetCodec::encode(*sheet);
    if (!written)
        __builtin_trap();
    auto again = orvanta::SheetCodec::decode(*written);
    if (!again)
        __builtin_trap();
    if (again->bundleID != sheet->bundleID || again->appName.empty() || again->version != sheet->version)
        __builtin_trap();
    if (again->hidden != sheet->hidden || again->added.size() != sheet->added.size())
        __builtin_trap();
    for (const auto& [keys, name] : sheet->renamed)
        if (!again->renamed.contains(keys))
            __builtin_trap();
    if (!orvanta::SheetCodec::encode(*again))
        __builtin_trap();
    return 0;
}

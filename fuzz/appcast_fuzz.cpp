// The update feed comes from the network. Whatever it holds, reading it answers items or one of the two
// refusals, and every item it answers has an address and a shown version.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updates/appcast.h"
#include "updates/update_checker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto items = orvanta::AppcastParser::parse(text);
    if (!items)
        return 0;
    if (items->empty())
        __builtin_trap();
    for (const auto& item : *items) {
        if (item.shortVersion.empty() || item.url.text.empty() || item.url.scheme.empty())
            __builtin_trap();
        (void)orvanta::UpdateChecker::isTrusted(item.url);
        (void)orvanta::AppcastSignature::verify(text, item, orvanta::AppcastSignature::publicKey());
    }
    return 0;
}

// Terminal configuration lines with their own key grammar and include directives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shortcuts/keybindings/ghostty_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    orvanta::GhosttyReader reader;
    const std::vector<orvanta::LoadedFile> files{{"/h/.config/ghostty/config", text},
                                                 {"/h/.config/ghostty/extra", text}};
    for (const auto& binding : reader.read(files))
        if (binding.keys.empty() || binding.keys.size() > 2)
            __builtin_trap();
    for (const auto& include : reader.includes(files[0]))
        if (include.empty() || include.front() != '/' || include.find("/../") != std::string::npos)
            __builtin_trap();
    (void)orvanta::GhosttyReader::binding(text);
    return 0;
}

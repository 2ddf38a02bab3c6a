// kitty.conf: map lines, continuation lines, kitty_mod and includes that may include each other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shortcuts/keybindings/kitty_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    orvanta::KittyReader reader;
    const std::vector<orvanta::LoadedFile> files{{"/h/.config/kitty/kitty.conf", text},
                                                 {"/h/.config/kitty/other.conf", text}};
    for (const auto& binding : reader.read(files))
        if (binding.keys.empty() || binding.keys.size() > 2)
            __builtin_trap();
    (void)reader.includes(files[0]);
    (void)orvanta::KittyReader::map(text);
    return 0;
}

// Editors' keybinding files are JSON with comments, written by hand and by extensions. Stripping must
// never read past its input, must bound nesting, and what it answers must be what the readers read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shortcuts/keybindings/json_readers.h"
#include "shortcuts/keybindings/jsonc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto plain = orvanta::JSONC::strip(text);
    if (plain && plain->size() > text.size())
        __builtin_trap();
    // Stripping plain JSON again changes nothing that matters to the reader.
    if (plain) {
        auto again = orvanta::JSONC::strip(*plain);
        auto first = orvanta::JSONC::parse(text);
        auto second = again ? orvanta::JSONC::parse(*again) : std::nullopt;
        if (first.has_value() != second.has_value() || (first && *first != *second))
            __builtin_trap();
    }
    const std::vector<orvanta::LoadedFile> files{
        {"/h/.config/Code/User/keybindings.json", std::string(text)}};
    for (const auto& binding : orvanta::VSCodeReader::vsCode().read(files))
        if (binding.keys.size() > 2)
            __builtin_trap();
    (void)orvanta::ZedReader().read(files);
    (void)orvanta::SublimeReader().read(files);
    return 0;
}

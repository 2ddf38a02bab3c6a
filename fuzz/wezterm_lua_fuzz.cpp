// A Lua configuration is cut into tokens and searched for key tables, never run. Any text must
// tokenise in bounded time and memory, and the reader must stay within the tokens it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shortcuts/keybindings/wezterm_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const orvanta::LuaTokens tokens(text);
    if (tokens.tokens.size() > orvanta::LuaTokens::maxTokens || tokens.tokens.size() > text.size())
        __builtin_trap();
    orvanta::WezTermReader reader;
    const std::vector<orvanta::LoadedFile> files{{"/h/.config/wezterm/wezterm.lua", text}};
    for (const auto& binding : reader.read(files))
        if (binding.keys.empty() || binding.keys.size() > 2)
            __builtin_trap();
    (void)reader.parses(files[0]);
    return 0;
}

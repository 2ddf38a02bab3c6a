// IDE keymaps and options files are XML: no entity may be expanded and the tag count is bounded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shortcuts/keybindings/jetbrains_reader.h"
#include "shortcuts/keybindings/xml_tags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto tags = orvanta::XMLTags::collect(text)) {
        if (tags->size() > orvanta::XMLTags::maxTags)
            __builtin_trap();
        // Without entity expansion, names and values come from the text itself.
        for (const auto& tag : *tags)
            if (tag.name.size() > text.size())
                __builtin_trap();
    }
    const std::string folder = "/h/.config/JetBrains/IntelliJIdea2024.1";
    const std::vector<orvanta::LoadedFile> files{{folder + "/options/linux/keymap.xml", text},
                                                 {folder + "/keymaps/Mine.xml", text}};
    const auto& reader = orvanta::JetBrainsReader::all().front();
    (void)reader.read(files);
    (void)reader.filesUsed(files);
    (void)orvanta::JetBrainsReader::keystroke(text);
    return 0;
}

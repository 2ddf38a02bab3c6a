#include "shortcuts/keybindings/keybinding_readers.h"

#include "shortcuts/keybindings/ghostty_reader.h"
#include "shortcuts/keybindings/jetbrains_reader.h"
#include "shortcuts/keybindings/json_readers.h"
#include "shortcuts/keybindings/kitty_reader.h"
#include "shortcuts/keybindings/plist_readers.h"
#include "shortcuts/keybindings/wezterm_reader.h"

namespace orvanta::KeybindingReaders {

namespace {

// Readers built and tested for their file formats whose programs do not run here.
bool runsHere(std::string_view id) {
    return id != "iterm2" && id != "xcode";
}

}  // namespace

const List& all() {
    static const List readers = [] {
        List made;
        made.push_back(std::make_shared<VSCodeReader>(VSCodeReader::vsCode()));
        made.push_back(std::make_shared<VSCodeReader>(VSCodeReader::insiders()));
        made.push_back(std::make_shared<VSCodeReader>(VSCodeReader::cursor()));
        made.push_back(std::make_shared<VSCodeReader>(VSCodeReader::windsurf()));
        made.push_back(std::make_shared<ZedReader>());
        for (const auto& jetbrains : JetBrainsReader::all())
            made.push_back(std::make_shared<JetBrainsReader>(jetbrains));
        made.push_back(std::make_shared<KittyReader>());
        made.push_back(std::make_shared<GhosttyReader>());
        made.push_back(std::make_shared<WezTermReader>());
        made.push_back(std::make_shared<ITerm2Reader>());
        made.push_back(std::make_shared<SublimeReader>());
        made.push_back(std::make_shared<XcodeReader>());
        return made;
    }();
    return readers;
}

const List& live() {
    static const List readers = [] {
        List made;
        for (const auto& reader : all())
            if (runsHere(reader->id()))
                made.push_back(reader);
        return made;
    }();
    return readers;
}

std::shared_ptr<const KeybindingReader> byID(std::string_view id) {
    for (const auto& reader : all())
        if (reader->id() == id)
            return reader;
    return nullptr;
}

}  // namespace orvanta::KeybindingReaders

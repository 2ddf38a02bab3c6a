#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shortcuts/keybindings/keybinding_reader.h"
#include "shortcuts/keybindings/property_list.h"

namespace orvanta {

// One character of a key-equivalent string as a keystroke: the function-key range and a few control
// characters name keys, any other printable character is itself.
namespace CocoaKey {
std::optional<KeySignature> signature(KeyModifiers modifiers, char32_t scalar, bool capitalAddsShift);
}  // namespace CocoaKey

// A terminal's key mappings kept in its preferences property list: the global map and the default
// profile's map. Its program does not run here; the reader is kept for the file format.
class ITerm2Reader final : public KeybindingReader {
public:
    const std::string& id() const override;
    const std::vector<std::string>& bundleIDs() const override;
    std::vector<std::string> candidateFiles(const HomeFolders& home) const override;
    std::vector<FileBinding> read(const std::vector<LoadedFile>& files) const override;
    // "0x61-0x100000": character, modifier mask, and optionally a key code.
    static std::optional<KeySignature> keys(std::string_view text);
};

// An IDE's key binding sets: the preferences name the set in use, the set lists menu and text key
// bindings. Its program does not run here; the reader is kept for the file format.
class XcodeReader final : public KeybindingReader {
public:
    static constexpr std::size_t maxPreferencesBytes = 16'777'216;

    const std::string& id() const override;
    const std::vector<std::string>& bundleIDs() const override;
    std::vector<std::string> candidateFiles(const HomeFolders& home) const override;
    std::vector<FileBinding> read(const std::vector<LoadedFile>& files) const override;
    std::size_t maxBytes(const std::string& path) const override;
    bool parses(const LoadedFile& file) const override;
    std::vector<std::string> filesUsed(const std::vector<LoadedFile>& files) const override;
    double changeDelay() const override { return 1.0; }

    static std::optional<std::string> currentSetName(std::string_view data);
    static const LoadedFile* currentSet(const std::vector<LoadedFile>& files);
    static std::vector<FileBinding> textBindings(const PropertyList& top);
    static std::vector<FileBinding> menuBindings(const PropertyList& top);
    static std::optional<KeySignature> keyEquivalent(std::string_view text);
};

}  // namespace orvanta

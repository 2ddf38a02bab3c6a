#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shortcuts/keybindings/keybinding_reader.h"

namespace orvanta {

// Ghostty's configuration: "keybind = trigger=action" lines, and "config-file" includes.
class GhosttyReader final : public KeybindingReader {
public:
    const std::string& id() const override;
    const std::vector<std::string>& bundleIDs() const override;
    std::vector<std::string> candidateFiles(const HomeFolders& home) const override;
    std::vector<std::string> includes(const LoadedFile& file) const override;
    std::vector<FileBinding> read(const std::vector<LoadedFile>& files) const override;

    static std::vector<std::pair<std::string, std::string>> settings(std::string_view data);
    static std::optional<std::string> includeTarget(std::string_view value, std::string_view from);
    static bool isConfigFile(std::string_view path);
    static std::optional<FileBinding> binding(std::string_view value);
    static std::optional<KeySignature> step(std::string_view text);
    static std::optional<NamedKey> key(std::string_view name);
};

}  // namespace orvanta

#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shortcuts/keybindings/keybinding_reader.h"

namespace orvanta {

// kitty.conf: "map" lines, the "kitty_mod" modifier set they may name, and "include" lines.
class KittyReader final : public KeybindingReader {
public:
    struct Step {
        KeyModifiers modifiers;
        bool usesKittyMod = false;
        NamedKey key;
    };
    struct Map {
        std::vector<Step> steps;
        std::vector<std::string> action;
        FileBinding binding(KeyModifiers kittyMod) const;
    };

    const std::string& id() const override;
    const std::vector<std::string>& bundleIDs() const override;
    std::vector<std::string> candidateFiles(const HomeFolders& home) const override;
    std::vector<std::string> includes(const LoadedFile& file) const override;
    std::vector<FileBinding> read(const std::vector<LoadedFile>& files) const override;

    static std::vector<std::pair<std::string, std::string>> lines(std::string_view data);
    static bool isConfigFile(std::string_view path);
    static std::optional<Map> map(std::string_view value);
    static std::optional<Step> step(std::string_view text);
    static std::optional<NamedKey> key(std::string_view name);
};

}  // namespace orvanta

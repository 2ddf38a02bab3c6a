#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shortcuts/keybindings/keybinding_reader.h"
#include "shortcuts/keybindings/xml_tags.h"

namespace orvanta {

// The active keymap of one JetBrains IDE: the newest configuration folder's options name it, and the
// user's keymap file of that name lists its actions with their keyboard shortcuts.
class JetBrainsReader final : public KeybindingReader {
public:
    JetBrainsReader(std::string product, std::string folderPrefix, std::vector<std::string> bundleIDs,
                    std::string vendorFolder);
    static const std::vector<JetBrainsReader>& all();

    const std::string& id() const override { return id_; }
    const std::vector<std::string>& bundleIDs() const override { return bundleIDs_; }
    const std::string& product() const { return product_; }
    std::vector<std::string> candidateFiles(const HomeFolders& home) const override;
    std::vector<FileBinding> read(const std::vector<LoadedFile>& files) const override;
    bool parses(const LoadedFile& file) const override;
    std::vector<std::string> filesUsed(const std::vector<LoadedFile>& files) const override;
    std::vector<std::string> listedFolders(const HomeFolders& home) const override;

    static std::optional<std::string> newest(const std::vector<std::string>& names, std::string_view prefix);
    static std::optional<std::vector<long>> version(std::string_view text);
    static std::optional<std::string> activeKeymapName(std::string_view data);
    static const LoadedFile* optionsFile(const std::vector<LoadedFile>& files);
    static const LoadedFile* activeKeymap(const std::vector<LoadedFile>& files);
    static std::optional<KeySignature> keystroke(std::string_view text);

private:
    std::string id_;
    std::string product_;
    std::string folderPrefix_;
    std::string vendorFolder_;
    std::vector<std::string> bundleIDs_;
};

}  // namespace orvanta

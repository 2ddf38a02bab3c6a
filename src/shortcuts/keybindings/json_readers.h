#pragma once
#include <string>
#include <vector>

#include "shortcuts/keybindings/keybinding_reader.h"

namespace orvanta {

// The VS Code family: one value per application, each with its folder under the configuration folder.
class VSCodeReader final : public KeybindingReader {
public:
    VSCodeReader(std::string id, std::string folder, std::vector<std::string> bundleIDs,
                 std::string flatpakID = {});
    static VSCodeReader vsCode();
    static VSCodeReader insiders();
    static VSCodeReader cursor();
    static VSCodeReader windsurf();

    const std::string& id() const override { return id_; }
    const std::vector<std::string>& bundleIDs() const override { return bundleIDs_; }
    const std::string& folder() const { return folder_; }
    std::vector<std::string> candidateFiles(const HomeFolders& home) const override;
    std::vector<FileBinding> read(const std::vector<LoadedFile>& files) const override;
    bool parses(const LoadedFile& file) const override;

private:
    std::string id_;
    std::string folder_;
    std::vector<std::string> bundleIDs_;
    std::string flatpakID_;  // the Flatpak's own copy of the settings, when it has one
};

class ZedReader final : public KeybindingReader {
public:
    const std::string& id() const override;
    const std::vector<std::string>& bundleIDs() const override;
    std::vector<std::string> candidateFiles(const HomeFolders& home) const override;
    std::vector<FileBinding> read(const std::vector<LoadedFile>& files) const override;
    bool parses(const LoadedFile& file) const override;
};

class SublimeReader final : public KeybindingReader {
public:
    const std::string& id() const override;
    const std::vector<std::string>& bundleIDs() const override;
    std::vector<std::string> candidateFiles(const HomeFolders& home) const override;
    std::vector<FileBinding> read(const std::vector<LoadedFile>& files) const override;
    bool parses(const LoadedFile& file) const override;
    std::vector<std::string> filesUsed(const std::vector<LoadedFile>& files) const override;
    // The newest version folder's keymap, else the first file.
    static const LoadedFile* usedFile(const std::vector<LoadedFile>& files);
};

}  // namespace orvanta

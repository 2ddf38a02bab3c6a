#pragma once
#include <filesystem>
#include <optional>

namespace orvanta {

// The one folder that holds the application, its command-line tool and its resources (in the build
// build/bundle/Orvanta, installed <prefix>/lib/orvanta):
//   Orvanta, Info.json, Helpers/orvanta, Resources/Packs/...
class ApplicationDirectory final {
public:
    explicit ApplicationDirectory(std::filesystem::path root) : root_(std::move(root)) {}

    // $ORVANTA_BUNDLE when set (tests point it at a folder of their own), else the folder of the
    // running executable; nothing when neither can be found.
    static std::optional<ApplicationDirectory> locate();
    // The folder an executable at `executable` belongs to: its own folder, or the one above when it
    // is a helper.
    static ApplicationDirectory containing(const std::filesystem::path& executable);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path application() const;
    std::filesystem::path infoFile() const;
    std::filesystem::path helpers() const;
    std::filesystem::path commandLineTool() const;
    std::filesystem::path resources() const;
    std::filesystem::path packs() const;

    bool operator==(const ApplicationDirectory&) const = default;

private:
    std::filesystem::path root_;
};

}  // namespace orvanta

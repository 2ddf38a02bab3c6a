#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

// A warning with its explanation.
struct LayerNotice {
    std::string message;
    std::string info;
    bool operator==(const LayerNotice&) const = default;
};

// A question with the confirming and the cancelling button.
struct LayerQuestion {
    std::string message;
    std::string info;
    std::string confirm;
    std::string cancel;
    bool destructive = false;
    bool operator==(const LayerQuestion&) const = default;
};

// A kind of file the open and save panels offer: a description and its extensions without dots.
struct LayerFileKind {
    std::string description;
    std::vector<std::string> extensions;
    bool operator==(const LayerFileKind&) const = default;
};

// What the layer editing model asks of the settings window: alerts and file panels, each shown on that
// window. Answers arrive later on the main thread.
class LayerEditorHost {
public:
    virtual ~LayerEditorHost() = default;
    virtual void tell(const LayerNotice& notice) = 0;
    virtual void ask(const LayerQuestion& question, std::function<void(bool confirmed)> answer) = 0;
    virtual void chooseExportDestination(
        const LayerFileKind& kind, const std::string& suggestedName,
        std::function<void(std::optional<std::filesystem::path>)> answer) = 0;
    virtual void chooseFileToImport(const std::vector<LayerFileKind>& kinds,
                                    std::function<void(std::optional<std::filesystem::path>)> answer) = 0;
};

// The applications the editing model names and places: the settings window's chooser, or the desktop's
// entries before it exists.
class LayerApplications {
public:
    virtual ~LayerApplications() = default;
    // The application with exactly this identifier: running ones first, then installed ones.
    virtual std::optional<std::string> name(const std::string& bundleID) const = 0;
    // The bundle name of an installed application (its desktop entry's file name), when known.
    virtual std::optional<std::string> bundleName(const std::string& bundleID) const = 0;
    // Read the lists again.
    virtual void refresh() = 0;
};

}  // namespace orvanta

#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/frame/settings_copy.h"
#include "core/brand.h"

class QWidget;

namespace orvanta {

// What a settings pane asks of the window it sits in: bringing a window forward, file panels, questions
// and notices. With a window they are attached to it and answer later; without one they run modally.
// Every answer arrives on the main thread and may come after the call returned. Main thread only.
class SettingsHost {
public:
    using PathAnswer = std::function<void(std::optional<std::filesystem::path>)>;

    virtual ~SettingsHost() = default;

    // Brings the program and the window forward.
    virtual void present(QWidget& window) = 0;
    // Where to save a cheatsheet document.
    virtual void chooseExportDestination(QWidget* window, const std::string& suggestedName,
                                         PathAnswer done) = 0;
    // One file of the given kinds.
    virtual void chooseFileToImport(const std::vector<BrandFileType>& types, QWidget* window,
                                    PathAnswer done) = 0;
    // Where to save a document of the kind.
    virtual void chooseExportDestination(const BrandFileType& type, QWidget* window,
                                         const std::string& suggestedName, PathAnswer done) = 0;
    // True when the person gave the confirming answer.
    virtual void ask(const SettingsQuestion& question, QWidget* window, std::function<void(bool)> done) = 0;
    virtual void tell(const SettingsNotice& notice, QWidget* window) = 0;
    // The settings window closed: the keyboard goes back to the application that had it before.
    virtual void windowClosed() = 0;
};

// The host over the desktop's file panels and message boxes.
class LiveSettingsHost final : public SettingsHost {
public:
    // `previousApp` names the process of the application to give the keyboard back to;
    // `activate` gives one of that process's windows the keyboard.
    LiveSettingsHost(std::function<std::optional<int32_t>()> previousApp,
                     std::function<void(int32_t pid)> activate);

    void present(QWidget& window) override;
    void chooseExportDestination(QWidget* window, const std::string& suggestedName, PathAnswer done) override;
    void chooseFileToImport(const std::vector<BrandFileType>& types, QWidget* window,
                            PathAnswer done) override;
    void chooseExportDestination(const BrandFileType& type, QWidget* window, const std::string& suggestedName,
                                 PathAnswer done) override;
    void ask(const SettingsQuestion& question, QWidget* window, std::function<void(bool)> done) override;
    void tell(const SettingsNotice& notice, QWidget* window) override;
    void windowClosed() override;

private:
    std::function<std::optional<int32_t>()> previousApp_;
    std::function<void(int32_t)> activate_;
};

}  // namespace orvanta

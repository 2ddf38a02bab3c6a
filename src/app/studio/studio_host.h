#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/studio/studio_copy.h"
#include "core/brand.h"

class QWidget;

class QFileDialog;

namespace orvanta {

// Everything the Theme Studio's model needs of windows: bringing the Studio forward, file panels,
// questions, alerts, the file manager and giving the keyboard back. The model never touches a window
// itself, so it runs and is tested without one. With a window, panels and alerts are attached to it and
// answer later; without one they run modally and answer before the call returns. Every answer comes on
// the main thread, exactly once. Main thread only.
class StudioHost {
public:
    using PathAnswer = std::function<void(std::optional<std::filesystem::path>)>;

    virtual ~StudioHost() = default;

    virtual void present(QWidget& window) = 0;
    // One theme file of the given kinds; none when the person cancelled.
    virtual void chooseThemeToImport(const std::vector<BrandFileType>& types, QWidget* window,
                                     PathAnswer done) = 0;
    // Where to save a theme file. A file already there is replaced only after the panel's own question.
    virtual void chooseExportDestination(QWidget* window, const std::string& suggestedName,
                                         PathAnswer done) = 0;
    // True when the person confirmed.
    virtual void ask(const StudioQuestion& question, QWidget* window, std::function<void(bool)> answer) = 0;
    virtual void tell(const StudioNotice& notice, QWidget* window) = 0;
    // Shows the file or folder in the file manager.
    virtual void reveal(const std::filesystem::path& path) = 0;
    // The Studio window closed: the keyboard goes back to the window the person used before.
    virtual void windowClosed() = 0;

    // Asked first when the Studio closes: true when the program's own window that opened the Studio
    // took the keyboard back, so that no other application is brought forward over it.
    std::function<bool()> returnToOpener;
};

// The host over Qt's file panels and message boxes, the file manager's bus interface and the desktop's
// window activation.
class LiveStudioHost final : public StudioHost {
public:
    // `previousApp` names the process in front before the Studio came forward; `activate` gives one of
    // that process's windows the keyboard.
    LiveStudioHost(std::function<std::optional<int32_t>()> previousApp,
                   std::function<void(int32_t pid)> activate);

    void present(QWidget& window) override;
    void chooseThemeToImport(const std::vector<BrandFileType>& types, QWidget* window,
                             PathAnswer done) override;
    void chooseExportDestination(QWidget* window, const std::string& suggestedName, PathAnswer done) override;
    void ask(const StudioQuestion& question, QWidget* window, std::function<void(bool)> answer) override;
    void tell(const StudioNotice& notice, QWidget* window) override;
    void reveal(const std::filesystem::path& path) override;
    void windowClosed() override;

    // Where the next file panel opens: the folder of the last file chosen, else the home folder (never
    // the program's working folder).
    const std::filesystem::path& panelFolder() const { return panelFolder_; }

private:
    void run(QFileDialog* panel, QWidget* window, PathAnswer done);

    std::function<std::optional<int32_t>()> previousApp_;
    std::function<void(int32_t)> activate_;
    std::filesystem::path panelFolder_;
};

}  // namespace orvanta

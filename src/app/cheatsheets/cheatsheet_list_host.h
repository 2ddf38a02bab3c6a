#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/cheatsheets/cheatsheet_exporter.h"
#include "core/overlay/active_display_follower.h"
#include "system/files/file_error.h"

class QWidget;

namespace orvanta {

class CheatsheetListPanel;

// Why an export failed: the drawing, or the writing of the file.
using CheatsheetSaveFailure = std::variant<CheatsheetExportError, FileError>;

// Every window service the cheatsheet list needs. Main thread only.
class CheatsheetListHost {
public:
    struct Destination {
        std::filesystem::path path;
        CheatsheetExportFormat format = CheatsheetExportFormat::pdf;
        bool operator==(const Destination&) const = default;
    };
    using SuggestedName = std::function<std::string(CheatsheetExportFormat)>;

    virtual ~CheatsheetListHost() = default;

    // Shows the panel in front with the keyboard in its search field; on every opening.
    virtual void present(CheatsheetListPanel& panel) = 0;
    // Brings this program forward, before the save dialog and before the failure alert.
    virtual void activate() = 0;
    // Gives the keyboard back to that process's window when this program has it; otherwise nothing.
    virtual void returnFocus(std::optional<int32_t> pid) = 0;
    // The panel stays on screen but stops taking keys, the keyboard goes back as returnFocus gives
    // it, and `then` runs afterwards on the main thread, once, never before this returns.
    virtual void returnKeyboard(CheatsheetListPanel* panel, std::optional<int32_t> pid,
                                std::function<void()> then) = 0;
    // Where to save, offering the formats in order with the suggested name of each; none when the
    // person cancels or no format is offered. Returns once the person has answered. The dialog belongs
    // to `owner` (the open list's panel), which has the keyboard back afterwards; none: to no window.
    virtual std::optional<Destination> destination(const SuggestedName& suggestedName,
                                                   const std::vector<CheatsheetExportFormat>& formats,
                                                   QWidget* owner) = 0;
    // The paper, in points, that PDF pages are laid out on.
    virtual QSizeF paperSize() const = 0;
    // The application's icon, or a null image.
    virtual QImage appIcon(const std::string& bundleID) const = 0;
    // Tells the person the export to `path` failed, in an alert that belongs to `owner` as the save
    // dialog does; returns when they have dismissed it.
    virtual void saveFailed(const CheatsheetSaveFailure& failure, const std::filesystem::path& path,
                            QWidget* owner) = 0;

    // Where the always-on-top board (which the list's previews show) and the pill stand, in Qt's
    // coordinates: the panel opens clear of them.
    std::function<std::vector<QRect>()> overlayFrames;
};

// What the live host needs of the desktop's windows: the process of the active window, a way to
// activate a process's window, and the announcement that the active window changed; and the clock
// its wait for that announcement runs on (a timer of the main loop unless given).
struct DesktopActivation {
    WorkspaceEvents* events = nullptr;
    std::function<std::optional<int32_t>()> activePID;
    std::function<bool(int32_t pid)> activate;
    std::function<void(double seconds, std::function<void()> action)> after;
};

// The "Format:" choice of the save dialog: when the person switches format, a suggested name they
// have not touched becomes the other format's suggestion, and a name of their own gets the new
// extension.
namespace FormatChooser {
using Names = std::vector<std::pair<CheatsheetExportFormat, std::string>>;
std::string renamed(const std::string& name, CheatsheetExportFormat from, CheatsheetExportFormat to,
                    const Names& names);
}  // namespace FormatChooser

// The host over Qt's windows and dialogs and the desktop's active window.
class LiveCheatsheetListHost final : public CheatsheetListHost {
public:
    // How long keys clicked on the board wait for the front application's window to be active again.
    static constexpr double activationWait = 0.5;

    LiveCheatsheetListHost(DesktopActivation desktop, int32_t ownPID,
                           std::function<QImage(const std::string&)> icon,
                           std::function<QSizeF()> paper = nullptr);
    ~LiveCheatsheetListHost() override;
    LiveCheatsheetListHost(const LiveCheatsheetListHost&) = delete;
    LiveCheatsheetListHost& operator=(const LiveCheatsheetListHost&) = delete;

    void present(CheatsheetListPanel& panel) override;
    void activate() override;
    void returnFocus(std::optional<int32_t> pid) override;
    void returnKeyboard(CheatsheetListPanel* panel, std::optional<int32_t> pid,
                        std::function<void()> then) override;
    std::optional<Destination> destination(const SuggestedName& suggestedName,
                                           const std::vector<CheatsheetExportFormat>& formats,
                                           QWidget* owner) override;
    QSizeF paperSize() const override;
    QImage appIcon(const std::string& bundleID) const override;
    void saveFailed(const CheatsheetSaveFailure& failure, const std::filesystem::path& path,
                    QWidget* owner) override;

    bool placed() const { return placed_; }

    // Where the panel's frame goes on a screen's free area (top-left origin): centred across, with
    // 60 % of the free height below it.
    static QPoint placement(const QRect& visibleFrame, const QSize& frameSize);
    // The same, kept clear of `overlay`: above it, else below it, left of it, right of it, else at the
    // top of the free area; where none of these is clear, the first place.
    static QPoint placement(const QRect& visibleFrame, const QSize& frameSize,
                            const std::vector<QRect>& overlay);
    // The failure alert's message and informative text.
    static std::pair<std::string, std::string> alertText(const CheatsheetSaveFailure& failure,
                                                         const std::filesystem::path& path);

private:
    bool isActive() const;

    DesktopActivation desktop_;
    int32_t ownPID_;
    std::function<QImage(const std::string&)> icon_;
    std::function<QSizeF()> paper_;
    bool placed_ = false;
    std::filesystem::path lastFolder_;
};

}  // namespace orvanta

#pragma once
#include <QByteArray>
#include <QRect>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/cheatsheets/cheatsheet_exporter.h"
#include "app/cheatsheets/cheatsheet_list_host.h"
#include "app/cheatsheets/cheatsheet_list_model.h"
#include "app/cheatsheets/cheatsheet_list_panel.h"
#include "app/shell/window_release.h"

namespace orvanta {

class Coordinator;

// The cheatsheet list as the rest of the program sees it: opens the floating list of the front
// application's shortcuts, ends a preview when the board is clicked, passes on changes of the shortcut
// book, and exports the front application's cheatsheet as PNG or PDF. Owns the list's model and, while
// the list is open, its panel: a closed panel is taken apart, and the next opening makes one where the
// last stood. Reaches every window service through its host. Main thread only.
class CheatsheetList final {
public:
    using Drawn = std::expected<QByteArray, CheatsheetExportError>;
    // Draws the file of an export and hands its bytes over later, on the main thread.
    using Render = std::function<void(const AppShortcuts&, CheatsheetExportFormat, KeyModifiers,
                                      std::function<void(Drawn)> done)>;

    // What the list uses of the overlay: the board's preview and what an export draws with.
    struct Overlay {
        std::function<void(const std::optional<Combo>&)> preview;
        std::function<KeyboardGeometry()> geometry;
        std::function<LegendSet()> legends;
        std::function<Theme()> theme;
        std::function<CheatsheetSettings()> settings;
    };
    // The coordinator's, held without owning it: once it is gone, previews do nothing and exports
    // draw the default board with no legends.
    static Overlay overlay(std::weak_ptr<Coordinator> coordinator);

    // `render` none: the exporter, with what the overlay shows when the drawing begins.
    CheatsheetList(const CheatsheetListBook& book, Overlay overlay, std::shared_ptr<CheatsheetListHost> host,
                   Render render = nullptr,
                   std::shared_ptr<WindowRelease> release = std::make_shared<WindowRelease>());
    ~CheatsheetList();
    CheatsheetList(const CheatsheetList&) = delete;
    CheatsheetList& operator=(const CheatsheetList&) = delete;

    // Opens the list for the front application, or brings the open list forward.
    void open();
    void close();
    bool isOpen() const { return isOpen_; }
    // The panel while it is made: from an opening until it has closed.
    CheatsheetListPanel* panel() const { return panel_.get(); }
    CheatsheetListModel& model() { return model_; }

    // The board was clicked during a preview: the preview ends and the keyboard goes back to the
    // front application before `then` runs.
    void previewClicked(std::function<void()> then);
    // A real key press ended the preview on the board.
    void previewEnded();
    void shortcutsChanged();
    // The status menu's export: PDF or PNG.
    void exportFromMenu();
    // The list's own export: that format alone.
    void exportAs(CheatsheetExportFormat format);

private:
    void save(const std::vector<CheatsheetExportFormat>& formats);
    void draw(const AppShortcuts& app, CheatsheetExportFormat format, KeyModifiers set,
              std::function<void(Drawn)> done);
    void finished(Drawn drawn, const std::filesystem::path& path, std::optional<int32_t> pid);
    std::optional<int32_t> frontPID() const;
    // The window an export's dialogs belong to: the panel while the list is open.
    QWidget* dialogOwner() const;
    void closed();
    void tearDown();

    const CheatsheetListBook& book_;
    Overlay overlay_;
    std::shared_ptr<CheatsheetListHost> host_;
    Render render_;
    CheatsheetListModel model_;
    std::unique_ptr<CheatsheetListPanel> panel_;
    std::shared_ptr<WindowRelease> release_;
    // Where the panel stood, at its size, when it last closed.
    std::optional<QRect> lastFrame_;
    bool isOpen_ = false;
    // Composes export files, on a worker that goes when idle; its end, with the list's, waits for a file
    // being composed.
    std::shared_ptr<TaskQueue> composer_;
    // What closures handed out hold: the list while it lives, nothing after.
    std::shared_ptr<CheatsheetList*> self_ = std::make_shared<CheatsheetList*>(this);
};

}  // namespace orvanta

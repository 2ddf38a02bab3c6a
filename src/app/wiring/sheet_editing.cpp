#include "app/wiring/sheet_editing.h"

#include <algorithm>

#include "core/brand.h"

namespace orvanta {

SheetEditing::SheetEditing(SheetEditingParts parts, Sources sources) {
    book_ = std::make_unique<LiveSheetEditorBook>(
        LiveSheetEditorBook::Parts{sources.book, sources.sheets, std::move(parts.unreadableKeybindings)});

    AppPickerModel::Parts picker;
    picker.running = sources.running;
    picker.installed = parts.installedApps;
    picker.book = book_.get();
    picker.icons = std::move(parts.icons);
    picker.reading = std::move(parts.iconReading);
    picker.batching = std::move(parts.batching);
    picker.ownBundleID = std::string(Brand::bundleIdentifier);
    picker.includesSheets = true;
    picker_ = AppPickerModel::make(std::move(picker));

    CheatsheetsPaneModel::Parts pane;
    pane.book = book_.get();
    pane.picker = picker_;
    pane.host = sources.host;
    pane.legends = std::move(sources.legends);
    pane.geometry = std::move(sources.geometry);
    pane.defaultApp = std::move(sources.frontApp);
    // Applications seen this run count as running: their menus may have been read.
    pane.isRunning = [running = sources.running](const std::string& bundleID) {
        if (!running)
            return false;
        const std::vector<AppCandidate> apps = running();
        return std::ranges::any_of(apps, [&](const AppCandidate& app) { return app.bundleID == bundleID; });
    };
    pane_ = CheatsheetsPaneModel::make(std::move(pane));
}

}  // namespace orvanta

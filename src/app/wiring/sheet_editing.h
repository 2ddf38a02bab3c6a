#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "app/cheatsheets/shortcut_book.h"
#include "app/settings/cheatsheets/cheatsheets_pane_model.h"
#include "app/settings/cheatsheets/live_sheet_editor_book.h"
#include "app/settings/pickers/app_picker_model.h"
#include "app/settings/pickers/installed_apps.h"

namespace orvanta {

// What the launch hands over for editing sheets besides the shortcut book.
struct SheetEditingParts {
    std::shared_ptr<InstalledApps> installedApps;
    // Reads one application's icon; called only on `iconReading.offMain`.
    std::function<QImage(const AppCandidate&)> icons;
    AppPickerModel::Reading iconReading;
    AppPickerModel::Batching batching;
    // The name of an application's keybinding file that could not be read; none: no files are read.
    std::function<std::optional<std::string>(const std::string&)> unreadableKeybindings;
};

// The Cheatsheets pane over the program's shortcut book: the sheet editor's book, the pane's
// application picker and the pane's model, made once by the wiring and kept for the life of the
// process. Main thread only.
class SheetEditing final {
public:
    // What the wiring supplies.
    struct Sources {
        std::shared_ptr<ShortcutBook> book;
        std::shared_ptr<SheetStore> sheets;
        SettingsHost* host = nullptr;
        std::function<LegendSet()> legends;
        std::function<KeyboardGeometry()> geometry;
        // The application in front; none when there is none.
        std::function<std::optional<AppCandidate>()> frontApp;
        // The applications running now, as far as the program knows them.
        std::function<std::vector<AppCandidate>()> running;
    };

    SheetEditing(SheetEditingParts parts, Sources sources);

    const std::shared_ptr<CheatsheetsPaneModel>& pane() const { return pane_; }
    AppPickerModel& picker() const { return *picker_; }
    SheetEditorBook& book() const { return *book_; }

private:
    std::unique_ptr<LiveSheetEditorBook> book_;
    std::shared_ptr<AppPickerModel> picker_;
    std::shared_ptr<CheatsheetsPaneModel> pane_;
};

}  // namespace orvanta

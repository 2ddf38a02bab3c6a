#pragma once
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/cheatsheets/sheet_editor_model.h"
#include "app/settings/frame/settings_host.h"
#include "app/settings/frame/settings_model.h"
#include "app/settings/pickers/app_picker_model.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"

class QWidget;

namespace orvanta {

// The Cheatsheets pane's model: which application's sheet is edited, and the import, export and reset
// of sheet files with their questions and notices. The cheatsheet settings themselves go through the
// settings model to the coordinator. Main thread only.
class CheatsheetsPaneModel final : public SettingsPaneModel,
                                   public std::enable_shared_from_this<CheatsheetsPaneModel> {
public:
    struct BoardKey {
        KeyID key;
        std::string title;
        bool operator==(const BoardKey&) const = default;
    };
    struct Parts {
        SheetEditorBook* book = nullptr;
        std::shared_ptr<AppPickerModel> picker;
        SettingsHost* host = nullptr;
        std::function<LegendSet()> legends;
        std::function<KeyboardGeometry()> geometry;
        // The application to edit when none was chosen: the one in front.
        std::function<std::optional<AppCandidate>()> defaultApp;
        // The display name of an installed application; none: the picker's installed list.
        std::function<std::optional<std::string>(const std::string&)> installedName;
        std::function<bool(const std::string&)> isRunning;
    };

    static std::shared_ptr<CheatsheetsPaneModel> make(Parts parts);

    SheetEditorModel* editor() const { return editor_.get(); }
    AppPickerModel& picker() const { return *parts_.picker; }
    LegendSet legends() const { return parts_.legends ? parts_.legends() : LegendSet{}; }
    KeyboardGeometry geometry() const;
    QWidget* window() const { return window_; }

    void edit(const AppCandidate& app);
    void editDefaultIfNone();
    void importSheet();
    void importSheet(const std::filesystem::path& file, bool askFirst);
    // False when the sheet could not be written (the person is told); a question asked counts as taken.
    bool importSheet(const std::optional<SheetOverrides>& sheet, bool askFirst);
    // Stores an opened sheet at once for the application it names, under the name the file gives it,
    // and shows it in the editor; false when it could not be written. Asks nothing and tells nothing: the
    // opener answers.
    bool storeImported(const SheetOverrides& sheet);
    void exportSheet();
    void resetApp();
    void otherAppsChanged(const std::vector<std::string>& bundleIDs);
    void shortcutsChanged();
    // The keys a shortcut of one's own may use, in the order of the board's caps.
    std::vector<BoardKey> boardKeys() const;
    // The suggested file name of an exported sheet.
    static std::string exportName(const std::string& appName);

    // Every change of the editor (made, switched, reloaded).
    int observe(std::function<void()> changed);
    void forget(int token);

    // The pane in the window.
    std::unique_ptr<QWidget> makeView(SettingsModel& settings) override;
    void paneAppeared() override;
    void opening(const std::optional<AppCandidate>& app) override;
    void windowOpening() override;
    void windowBuilt(QWidget& window) override { window_ = &window; }

private:
    explicit CheatsheetsPaneModel(Parts parts);
    void ask(const SheetOverrides& sheet, const std::string& bundleID);
    std::optional<std::string> installedName(const std::string& bundleID) const;
    void announce();

    Parts parts_;
    std::unique_ptr<SheetEditorModel> editor_;
    // The settings window while it is built: it goes when it closes.
    QPointer<QWidget> window_;
    bool isShown_ = false;
    std::map<int, std::function<void()>> observers_;
    int nextToken_ = 1;
};

}  // namespace orvanta

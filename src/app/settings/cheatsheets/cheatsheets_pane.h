#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QTableWidget>
#include <QWidget>

#include "app/settings/cheatsheets/cheatsheets_pane_model.h"
#include "app/settings/pickers/layer_picture.h"
#include "app/settings/recorder/shortcut_recorder.h"
#include "core/faces/face_labels.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"
#include "core/theme/theme.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QLineEdit;

namespace orvanta {

class KeyboardRenderer;

// The small board beside the "Other keys" choice: the current theme, board and legends with the left
// Ctrl key held and a Ctrl cheatsheet of twelve common shortcuts, the other keys drawn as the fill says.
// Drawn by the board's own renderer with motion reduced.
class FillPreview final : public LayerPicture {
public:
    static constexpr double unit = 18;
    static const std::map<KeyID, std::string>& sample();
    static FaceLabels face(FillMode fill);

    FillPreview(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                QWidget* parent = nullptr);
    ~FillPreview() override;
    // Re-applies the inputs; the face only when the fill changed.
    void show(FillMode fill, const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends);
    int faceApplications() const { return faceApplications_; }
    const KeyboardRenderer& renderer() const { return *renderer_; }

private:
    void draw();

    std::unique_ptr<KeyboardRenderer> renderer_;
    std::optional<FillMode> fill_;
    double contentsScale_;
    int faceApplications_ = 0;
};

// The compact application chooser: the picker's sections under headers, each application with its
// icon; an application chosen before but in no section is listed first. The menu is rebuilt only when
// what it lists changed; arrived icons only change the images.
class AppPopUp final : public QWidget {
public:
    AppPopUp(std::shared_ptr<AppPickerModel> picker, QWidget* parent = nullptr);
    ~AppPopUp() override;
    void setSelection(const std::optional<AppCandidate>& app);
    std::function<void(const AppCandidate&)> onSelect;
    QComboBox& box() const { return *box_; }
    int rebuilds() const { return rebuilds_; }

private:
    void update();

    std::shared_ptr<AppPickerModel> picker_;
    QComboBox* box_;
    std::optional<AppCandidate> selection_;
    std::vector<std::string> signature_;
    std::map<std::string, AppCandidate> apps_;
    int iconVersion_ = -1;
    int observer_ = 0;
    int rebuilds_ = 0;
};

// The sheet in which the person adds a shortcut of their own.
class AddShortcutSheet final : public QDialog {
public:
    AddShortcutSheet(SheetEditorModel& editor, std::vector<CheatsheetsPaneModel::BoardKey> boardKeys,
                     LegendSet legends, QWidget* parent = nullptr);

    std::optional<RecordedShortcut> shortcut() const;
    std::optional<std::string> note() const;
    bool canAdd() const;
    void setKeys(KeyModifiers modifiers, std::optional<KeyID> key);
    void setName(const std::string& name);
    void add();

    ShortcutRecorder& recorder() const { return *recorder_; }
    QPushButton& addButton() const { return *addButton_; }
    QLabel& noteLabel() const { return *note_; }
    // The note with its sign, shown while there is a note.
    QWidget& noteRow() const { return *noteRow_; }

private:
    void refresh();

    SheetEditorModel& editor_;
    std::vector<CheatsheetsPaneModel::BoardKey> boardKeys_;
    KeyModifiers modifiers_;
    std::optional<KeyID> key_;
    ShortcutRecorder* recorder_;
    std::vector<std::pair<KeyModifiers, QToolButton*>> toggles_;
    QComboBox* keyPicker_;
    QLineEdit* name_;
    QComboBox* group_;
    QWidget* noteRow_;
    QLabel* note_;
    QPushButton* addButton_;
};

// The sheet editor's table; it tells whether a name is being edited, when it must not be reloaded.
class SheetTable final : public QTableWidget {
public:
    explicit SheetTable(QWidget* parent = nullptr);
    bool isEditing() const;
};

// The Cheatsheets pane's content.
class CheatsheetsPaneView final : public QWidget {
public:
    CheatsheetsPaneView(SettingsModel& settings, std::shared_ptr<CheatsheetsPaneModel> model);
    ~CheatsheetsPaneView() override;

    SheetTable* table() const { return table_; }
    FillPreview& preview() const { return *preview_; }
    AppPopUp& appPopUp() const { return *popUp_; }
    QPushButton& resetButton() const { return *reset_; }
    QToolButton& removeButton() const { return *remove_; }
    QLabel& emptyLabel() const { return *empty_; }
    // Opens the add-shortcut sheet and answers it.
    AddShortcutSheet* openAddSheet();
    const std::optional<std::string>& selection() const { return selection_; }

private:
    void refresh();
    void refreshTable();
    void committed(int row, int column);

    SettingsModel& settings_;
    std::shared_ptr<CheatsheetsPaneModel> model_;
    QComboBox* delay_;
    std::vector<QPushButton*> fills_;
    QComboBox* optionHold_;
    FillPreview* preview_;
    AppPopUp* popUp_;
    QWidget* editorSection_;
    QLabel* problem_;
    QLabel* menus_;
    QLabel* keybindings_;
    SheetTable* table_;
    QLabel* empty_;
    QToolButton* remove_;
    QPushButton* reset_;
    std::vector<SheetEditorModel::Row> shown_;
    std::optional<std::string> selection_;
    bool filling_ = false;
    SettingsModel::Token settingsObserver_;
    int modelObserver_;
};

}  // namespace orvanta

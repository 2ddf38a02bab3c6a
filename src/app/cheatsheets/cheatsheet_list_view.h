#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cheatsheets/cheatsheet_exporter.h"
#include "app/cheatsheets/cheatsheet_list_model.h"

class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace orvanta {

class ListSearchField;

// A small turning wheel for work in progress; it turns only while shown.
class Spinner final : public QWidget {
public:
    explicit Spinner(int diameter, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int diameter_;
    int timer_ = 0;
    int step_ = 0;
};

// One key of a free-keys row: its glyph on a faint rounded cap, greyed when the desktop takes it.
class KeyGlyphView final : public QWidget {
public:
    KeyGlyphView(const KeyCapText& text, bool taken, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool taken() const { return taken_; }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool taken_;
};

// The content of the cheatsheet list: the search field and counts, the Shortcuts and Free keys tabs,
// the export menu, and either the shortcuts grouped by menu or the free keys of one modifier set. It
// keeps no state of its own: it shows the model after every change and sends every action back to it,
// or to `onExport` and `onEscape`.
class CheatsheetListView final : public QWidget {
public:
    CheatsheetListView(CheatsheetListModel& model, int topInset, int leadingInset,
                       std::function<void(CheatsheetExportFormat)> onExport, std::function<void()> onEscape,
                       QWidget* parent = nullptr);
    ~CheatsheetListView() override;

    // A row's key text: the caps of each step run together, steps apart by one space.
    static QString keysText(const std::vector<std::vector<KeyCapText>>& keys);

    // Shows the model as it is now.
    void refresh();

    ListSearchField& searchField() const { return *search_; }
    QListWidget& list() const { return *list_; }
    QLabel& countLabel() const { return *count_; }
    QLabel& appNameLabel() const { return *appName_; }
    QLabel& emptyLabel() const { return *emptyText_; }
    QLabel& freeKeysEmptyLabel() const { return *freeEmptyText_; }
    QToolButton& exportButton() const { return *export_; }
    QWidget& exportIndicator() const { return *exporting_; }
    QWidget& headerSpinner() const { return *headerSpinner_; }
    QWidget& emptySpinner() const { return *emptySpinner_; }
    QToolButton& shortcutsTab() const { return *shortcutsTab_; }
    QToolButton& freeKeysTab() const { return *freeKeysTab_; }
    QComboBox& setMenu() const { return *sets_; }
    // The free keys' content as last built: the glyph views of each row.
    QWidget* freeKeysContent() const { return freeContent_; }
    bool showsList() const;
    bool showsFreeKeys() const;

private:
    QWidget* buildHeader(int topInset, int leadingInset);
    QWidget* buildControls();
    QWidget* buildShortcuts();
    QWidget* buildFreeKeys();
    void refreshShortcuts();
    void refreshFreeKeys();
    void rebuildRows();
    void rebuildFreeKeys();
    void rowClicked(int row);

    CheatsheetListModel& model_;
    std::function<void(CheatsheetExportFormat)> onExport_;
    std::function<void()> onEscape_;

    ListSearchField* search_ = nullptr;
    Spinner* headerSpinner_ = nullptr;
    QLabel* appName_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* menusNote_ = nullptr;  // what a person must do for the menus to be read
    QToolButton* shortcutsTab_ = nullptr;
    QToolButton* freeKeysTab_ = nullptr;
    QWidget* exporting_ = nullptr;
    QToolButton* export_ = nullptr;
    QStackedWidget* modes_ = nullptr;
    QStackedWidget* shortcutArea_ = nullptr;
    QLabel* emptyText_ = nullptr;
    Spinner* emptySpinner_ = nullptr;
    QListWidget* list_ = nullptr;
    QComboBox* sets_ = nullptr;
    QStackedWidget* freeArea_ = nullptr;
    QLabel* freeEmptyText_ = nullptr;
    QScrollArea* freeScroll_ = nullptr;
    QWidget* freeContent_ = nullptr;

    std::vector<CheatsheetListModel::Section> shownSections_;
    std::optional<std::string> shownSelection_;
    std::vector<KeyModifiers> shownSets_;
    std::string shownFreeKeys_;
    bool refreshing_ = false;
};

}  // namespace orvanta

#pragma once
#include <QWidget>
#include <functional>

#include "app/cheatsheets/cheatsheet_exporter.h"

namespace orvanta {

class CheatsheetListModel;
class CheatsheetListView;

// The cheatsheet list's window: a small utility window that floats above ordinary windows, takes the
// keyboard into its search field, closes on Escape and tells its model when it gains and loses the
// keyboard. Made once and kept: closing hides it.
class CheatsheetListPanel final : public QWidget {
public:
    static constexpr QSize defaultSize{440, 560};
    static constexpr QSize minimumPanelSize{360, 320};
    // The object name of the list's search field, by which the panel finds it.
    static QString searchFieldID();

    explicit CheatsheetListPanel(CheatsheetListModel& model);
    ~CheatsheetListPanel() override;

    CheatsheetListModel& model() const { return model_; }
    CheatsheetListView& view() const { return *view_; }

    std::function<void(CheatsheetExportFormat)> onExport;
    std::function<void()> onClose;

    // Puts the keyboard focus into the search field.
    void focusSearch();
    // Escape: clears the search, or closes the panel when there is none.
    void cancelOperation();
    // Closes the list: the model first, then the window, then onClose.
    void closeList();
    // Whether the panel has the keyboard as the model last heard.
    bool isKey() const { return isKey_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void keyStatusChanged(bool key);

    CheatsheetListModel& model_;
    CheatsheetListView* view_ = nullptr;
    bool isKey_ = false;
};

}  // namespace orvanta

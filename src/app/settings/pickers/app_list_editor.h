#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QWidget>

#include "core/settings/app_candidate.h"
#include "core/settings/app_ref.h"

class QLabel;
class QListWidget;
class QMenu;
class QToolButton;

namespace orvanta {

class AppPickerModel;

// The control that adds an application to a list: a small "+" button whose menu lists the chooser's
// applications under its section headers, those already listed checked and disabled. The menu is built
// again only when what it lists changed; arrived icons only change the images.
class AppAddButton final : public QWidget {
public:
    AppAddButton(std::shared_ptr<AppPickerModel> picker, QWidget* parent = nullptr);
    ~AppAddButton() override;

    void setListed(const std::set<std::string>& bundleIDs);
    std::function<void(const AppCandidate&)> onAdd;

    QToolButton& button() const { return *button_; }
    QMenu& menu() const { return *menu_; }
    // Chooses the application with this identifier as if picked from the menu.
    void choose(const std::string& bundleID);
    int rebuilds() const { return rebuilds_; }

private:
    void update();

    std::shared_ptr<AppPickerModel> picker_;
    QToolButton* button_;
    QMenu* menu_;
    std::set<std::string> listed_;
    std::map<std::string, AppCandidate> apps_;
    std::vector<std::string> signature_;
    int iconVersion_ = -1;
    int observer_ = 0;
    int rebuilds_ = 0;
};

// The editor of a list of applications: a short scrolling list whose rows show each application's icon,
// name and grey note, a button that removes the selected rows and the add control. It never changes the
// list itself: it shows what it is given and reports additions and removals.
class AppListEditor final : public QWidget {
public:
    struct Parts {
        std::shared_ptr<AppPickerModel> picker;  // icons and the add menu; none: no add control
        std::string emptyText;
        // The present application for a row, or none when it is missing.
        std::function<const AppCandidate*(const AppRef&)> installed;
        std::function<std::optional<std::string>(const AppRef&)> note;
        std::function<void(const AppCandidate&)> onAdd;
        std::function<void(const std::set<std::string>&)> onRemove;
    };

    explicit AppListEditor(Parts parts, QWidget* parent = nullptr);
    ~AppListEditor() override;

    // Rows are rebuilt only when the list, the resolution or the icons changed.
    void setApps(const std::vector<AppRef>& apps);
    // The height of the list for n rows: three rows at least, six at most, then it scrolls.
    static int listHeight(std::size_t rows);

    QListWidget& list() const { return *list_; }
    QToolButton& removeButton() const { return *remove_; }
    AppAddButton* addButton() const { return add_; }
    QLabel& emptyLabel() const { return *empty_; }
    std::set<std::string> selection() const;

private:
    void rebuild();
    void selectionChanged();

    Parts parts_;
    std::vector<AppRef> apps_;
    std::vector<std::string> drawn_;
    QListWidget* list_;
    QLabel* empty_;
    QToolButton* remove_;
    AppAddButton* add_ = nullptr;
    int observer_ = 0;
};

}  // namespace orvanta

#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "app/settings/pickers/app_picker_model.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace orvanta {

// Chooses one application among those the application chooser knows: the current choice, a search
// field and a list of the chooser's sections. Picking a row hands the application to the owner; the
// picker never changes the choice itself, and applications the owner has already taken cannot be picked.
class AppListPicker final : public QWidget {
public:
    static constexpr int listHeight = 190;

    // The chooser's sections narrowed by the search (trimmed; name or identifier, case and accents
    // ignored), empty sections dropped.
    static std::vector<AppPickerModel::Section> visibleSections(
        const std::vector<AppPickerModel::Section>& sections, std::string_view query);

    AppListPicker(std::shared_ptr<AppPickerModel> picker, std::string prompt, QWidget* parent = nullptr);
    ~AppListPicker() override;

    void setSelection(const std::optional<std::string>& bundleID);
    void setListed(std::set<std::string> listed);
    std::function<void(const AppCandidate&)> onPick;

    QLabel& choiceLabel() const { return *choice_; }
    QLineEdit& searchField() const { return *search_; }
    QListWidget& list() const { return *list_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void scrollToSelection();

    std::shared_ptr<AppPickerModel> picker_;
    std::string prompt_;
    std::optional<std::string> selection_;
    std::set<std::string> listed_;
    QLabel* icon_;
    QLabel* choice_;
    QLineEdit* search_;
    QListWidget* list_;
    std::vector<std::string> signature_;
    int observer_ = 0;
};

}  // namespace orvanta

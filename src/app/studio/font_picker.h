#pragma once
#include <QFrame>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QLabel;

namespace orvanta {

class InstalledFonts;

// The font chooser's list: the installed families once they have arrived, and the search text. The list is
// asked for at most once at a time and kept for the model's life.
class FontPickerModel final : public std::enable_shared_from_this<FontPickerModel> {
public:
    FontPickerModel(std::shared_ptr<InstalledFonts> fonts, std::function<void(const std::string&)> onPick);

    void load();
    const std::optional<std::vector<std::string>>& families() const { return families_; }
    bool isLoading() const { return loading_; }
    std::string query;
    // The families whose names hold the trimmed query, case and accents aside; every family for none.
    std::vector<std::string> shown() const;
    // The reading note while there is no list, the no-match note for a query that matches nothing.
    std::optional<std::string> message() const;
    void pick(const std::string& family) const { onPick_(family); }
    // Told when the families arrive.
    std::function<void()> onChange;

private:
    std::shared_ptr<InstalledFonts> fonts_;
    std::function<void(const std::string&)> onPick_;
    std::optional<std::vector<std::string>> families_;
    bool loading_ = false;
};

// The chooser itself, a popup of 280 × 340 points: a search field over the families, each row showing a
// sample in its own face and a tick at the draft's family. A row or Return in the field picks and closes.
class FontPickerView final : public QFrame {
public:
    FontPickerView(std::shared_ptr<FontPickerModel> list, std::optional<std::string> chosen,
                   QWidget* parent = nullptr);

    QLineEdit& search() { return *search_; }
    QListWidget& rows() { return *rows_; }
    QLabel& message() { return *message_; }
    FontPickerModel& list() { return *list_; }
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(const std::string& family);

    std::shared_ptr<FontPickerModel> list_;
    std::optional<std::string> chosen_;
    QLineEdit* search_;
    QListWidget* rows_;
    QLabel* message_;
};

}  // namespace orvanta

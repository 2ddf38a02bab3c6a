#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

class QFormLayout;
class QVBoxLayout;

namespace orvanta {

class SettingsFooter;

// A pane's body: grouped sections, one under the other, each an optional header, a box of labelled
// rows and an optional footer.
class SettingsForm : public QWidget {
public:
    explicit SettingsForm(QWidget* parent = nullptr);

    // A new section; its rows go into the returned layout.
    QFormLayout& addSection(std::string_view header = {}, const std::vector<std::string>& footer = {});
    // The footer of the last section made, to change its lines later.
    SettingsFooter* lastFooter() const { return lastFooter_; }
    void finish();

private:
    QVBoxLayout* layout_;
    SettingsFooter* lastFooter_ = nullptr;
};

}  // namespace orvanta

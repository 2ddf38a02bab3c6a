#pragma once
#include <string>
#include <vector>

#include <QWidget>

namespace orvanta {

// The footnote lines under a section or at the end of a pane: small, dimmed, wrapped to the width and
// never cut off. Equal lines both show.
class SettingsFooter final : public QWidget {
public:
    explicit SettingsFooter(const std::vector<std::string>& lines, QWidget* parent = nullptr);
    void setLines(const std::vector<std::string>& lines);
    std::vector<std::string> lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace orvanta

#pragma once
#include <QLineEdit>
#include <functional>
#include <string>

namespace orvanta {

// The cheatsheet list's search field. Every edit reaches `onText` at once; Up and Down become
// `onMove(-1)` and `onMove(1)` and Escape `onEscape()`, none of them handled by the field itself, so
// the list can be driven from the keyboard while the focus stays here. Return keeps the field's own
// handling.
class ListSearchField final : public QLineEdit {
public:
    explicit ListSearchField(QWidget* parent = nullptr);

    std::function<void(const std::string&)> onText;
    std::function<void(int)> onMove;
    std::function<void()> onEscape;

    // Brings the field in step with the bound text and placeholder; equal values are not written
    // again, and a text set here is not reported back through `onText`.
    void update(const std::string& text, const std::string& placeholder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void searched();

    std::string bound_;
};

}  // namespace orvanta

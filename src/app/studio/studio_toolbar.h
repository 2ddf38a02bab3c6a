#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orvanta {

class ElidedLabel;
class StudioModel;
namespace StudioCopy {
struct Words;
}

// The draft's editable name with its one-line status beside it. Every end of editing commits the typed
// text; Esc puts back the name last shown and commits nothing. The highlight shows while the pointer is
// over the name or while it is edited. A name or status too long for its room ends in "…" (a name keeps
// its end, so that "Night 2" is told from "Night") and its tooltip gives it whole.
class StudioNameView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int viewHeight = 44;

    StudioNameView(std::function<void(const std::string&)> onCommit, QWidget* parent = nullptr);

    // Shows the model's name (never over text being typed), the status and the warnings' texts.
    void show(const std::string& name, const std::string& status, const std::vector<std::string>& warnings);
    // Ends an edit under way, which commits it.
    void takeTypedName();

    QLineEdit& field() { return *field_; }
    ElidedLabel& status() { return *status_; }
    const std::string& name() const { return shownName_; }
    QLabel& statusIcon() { return *statusIcon_; }
    bool isEditing() const { return editing_; }
    bool isHighlighted() const { return editing_ || hovering_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    static constexpr int fieldWidth = 146;
    static constexpr int maximumFieldWidth = 250;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRectF highlightArea() const;
    void setEditing(bool editing);
    // The highlight follows the pointer, as the last event put it over the view: asking the X server where
    // it is now would wait on the server, also when the quit takes the typed name.
    void followPointer();
    // The field shows the whole name while edited, else as much of it as fits.
    void showName();

    std::function<void(const std::string&)> onCommit_;
    QLineEdit* field_;
    ElidedLabel* status_;
    QLabel* statusIcon_;
    std::string shownName_;
    // Where the pointer is over the view, in its coordinates; none once it left.
    std::optional<QPointF> pointer_;
    bool hovering_ = false;
    bool editing_ = false;
    bool cancelling_ = false;
};

// The strip at the top of the Studio window: the name, the preview choice in the centre, then undo, redo,
// surprise, export and the use button. The preview choice stays in the middle of the strip whatever the
// name, status and use button say. Every action is one operation of the model; refresh() brings the
// controls up to date from it and is called by the window after each change.
class StudioToolbar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 52;

    StudioToolbar(StudioModel& model, QWidget* parent = nullptr);

    void refresh();

    StudioNameView& nameView() { return *nameView_; }
    QToolButton& previewButton(int index) { return *previews_.at(static_cast<std::size_t>(index)); }
    QToolButton& undoButton() { return *undo_; }
    QToolButton& redoButton() { return *redo_; }
    QToolButton& surpriseButton() { return *surprise_; }
    QToolButton& exportButton() { return *export_; }
    QPushButton& useButton() { return *use_; }
    QWidget& previewControl() { return *segments_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* iconButton(const char* symbol, const StudioCopy::Words& words);

    StudioModel& model_;
    StudioNameView* nameView_;
    std::vector<QToolButton*> previews_;
    QButtonGroup* previewGroup_;
    QWidget* segments_;
    QToolButton* undo_;
    QToolButton* redo_;
    QToolButton* surprise_;
    QToolButton* export_;
    QPushButton* use_;
};

}  // namespace orvanta

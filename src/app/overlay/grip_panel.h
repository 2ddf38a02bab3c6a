#pragma once
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/overlay/painted_panel.h"
#include "core/overlay/grip_style.h"
#include "core/overlay/screen_geometry.h"

namespace orvanta {

// The grip tab: a capsule with three dots that the board and the pill carry across their top edge.
// It turns the pointer's presses, drags and releases into callbacks with the pointer's global position
// (read when the callback runs), and a Control-click or a secondary click into a menu request.
class GripView final {
public:
    GripStyle style;
    std::function<void(ScreenPoint)> onMouseDown;
    std::function<void(ScreenPoint)> onMouseDragged;
    std::function<void(ScreenPoint)> onMouseUp;
    // The point in the grip panel's own coordinates (points from its top left).
    std::function<void(QPointF)> onMenu;
    std::function<ScreenPoint()> pointerLocation;

    void draw(QPainter& painter, const QRectF& bounds) const;
};

// The round Click to Type button right of the board's grip.
class ClickToTypeButton final {
public:
    static constexpr const char* symbolName = "cursorarrow.click.2";

    explicit ClickToTypeButton(std::function<void()> redraw) : redraw_(std::move(redraw)) {}

    bool isOn() const { return isOn_; }
    void setOn(bool on);
    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled);
    bool isPressed() const { return pressed_; }
    GripStyle style;

    std::function<void()> onClick;
    std::function<void(bool)> onHover;
    std::function<void(QPointF)> onMenu;

    // A press through an assistive technology: clicks when enabled; the press always counts as handled.
    bool accessibilityPress();

    // Events in the button's own coordinates; `inside` says whether the point lies on the button.
    void pressed(bool control);
    void released(bool inside);
    void hovered(bool inside);

    void draw(QPainter& painter, const QRectF& bounds) const;

private:
    std::function<void()> redraw_;
    bool isOn_ = false;
    bool isEnabled_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
};

// The grip's window: 72 × 18 points, 96 × 18 with the Click to Type button shown. It starts invisible
// and letting clicks through; its owner reveals it while the pointer is over the surface or a gesture
// lasts, and places it.
class GripPanel final : public PaintedPanel {
public:
    static constexpr ScreenSize size{72, 18};
    static constexpr ScreenSize buttonSize{18, 18};
    static constexpr double buttonGap = 6;

    explicit GripPanel(bool clickToType);
    ~GripPanel() override;

    GripView& gripView() { return gripView_; }
    ClickToTypeButton* clickToTypeButton() { return button_.get(); }

    // The pointer came onto the panel or left it. A pointer set elsewhere at once (a warp) sends no
    // motion anywhere the program sees, only this.
    std::function<void()> onCrossing;

    // The owner's bookkeeping, kept on the panel; the panel itself never reads them.
    bool isRevealed = false;
    bool isIdleFaded = false;

    bool showsButton() const { return showsButton_; }
    // Shows or hides the button; the owner then gives the panel its new frame.
    void setShowsButton(bool shows);
    ScreenSize panelSize() const;

    // A new style redraws; the same one changes nothing.
    void apply(const GripStyle& style);

    // The button's rectangle in the panel, in points from its top left.
    QRectF buttonRect() const { return {size.width + buttonGap, 0, buttonSize.width, buttonSize.height}; }
    // What assistive technologies know the button by: a button named "Click to Type" (none without
    // the button).
    QObject* accessibleButton() const { return accessibleButton_.get(); }

private:
    void draw(QPainter& painter, const QSizeF& size) override;
    void mouse(QMouseEvent& event);

    GripView gripView_;
    std::unique_ptr<ClickToTypeButton> button_;
    std::unique_ptr<QObject> accessibleButton_;
    bool showsButton_ = false;
    // Which part the primary button went down on, so that drags and the release go to it.
    enum class Target { none, grip, button } target_ = Target::none;
};

// The short text beside the grip's button: the button's name and hot key, or the Click to Type notice.
class GripLabelPanel final : public PaintedPanel {
public:
    GripLabelPanel();

    // The text while the panel is on screen, else nothing.
    std::optional<std::string> text() const;
    void show(const std::string& text, const ScreenRect& frame);
    // The size a label needs for a text.
    static ScreenSize size(const std::string& text);
    static QFont font();

private:
    void draw(QPainter& painter, const QSizeF& size) override;

    std::string text_;
};

}  // namespace orvanta

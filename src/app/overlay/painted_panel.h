#pragma once
#include <QImage>
#include <QSizeF>
#include <functional>

#include "app/overlay/panel_window.h"

class QPainter;

namespace orvanta {

// A small overlay panel (notice, grip, label, guides) whose picture is painted whole with a painter:
// they change rarely and are a few hundred pixels at most, so they keep no layer tree.
class PaintedPanel {
public:
    PaintedPanel(const QString& title, bool clickThrough);
    virtual ~PaintedPanel() = default;
    PaintedPanel(const PaintedPanel&) = delete;
    PaintedPanel& operator=(const PaintedPanel&) = delete;

    PanelWindow& window() { return window_; }
    const PanelWindow& window() const { return window_; }

    // The panel's frame in global screen points (origin bottom left).
    ScreenRect frame() const { return {origin_.x, origin_.y, size_.width(), size_.height()}; }
    // Moves and sizes the panel; a new size repaints it.
    void setFrame(const ScreenRect& frame);
    bool isVisible() const { return window_.isVisible(); }
    // How many times the picture was painted, for checks that nothing is redrawn needlessly.
    int paints() const { return paints_; }

protected:
    // Paints the picture again at the panel's size, in points from the top left.
    void redraw();
    virtual void draw(QPainter& painter, const QSizeF& size) = 0;

private:
    PanelWindow window_;
    QImage picture_;
    QSizeF size_;
    ScreenPoint origin_;
    int paints_ = 0;
};

}  // namespace orvanta

#pragma once
#include <QFont>
#include <QRectF>
#include <QString>
#include <functional>

#include "app/overlay/painted_panel.h"

namespace orvanta {

// The notice that the program cannot see keys: one line of text and an "Open Settings" button, on a
// rounded backing. The board and the pill each own one and place it beside themselves; the panel only
// sizes itself to its contents and says when the button is pressed. It takes clicks (for the button)
// but never the keyboard focus, and a click acts at once.
class NoticePanel final : public PaintedPanel {
public:
    static const QString& message();
    static const QString& buttonTitle();

    NoticePanel();

    // The size the label and button need.
    ScreenSize contentSize() const { return contentSize_; }
    // The button, in points from the panel's top left.
    QRectF buttonRect() const { return buttonRect_; }
    // Presses the button, as a click on it does.
    void openSettings();

    std::function<void()> onOpenSettings;

private:
    void draw(QPainter& painter, const QSizeF& size) override;
    void mouse(QMouseEvent& event);

    QFont font_;
    ScreenSize contentSize_;
    QRectF labelRect_;
    QRectF buttonRect_;
    bool pressed_ = false;
};

}  // namespace orvanta

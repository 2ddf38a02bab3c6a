#include "app/overlay/notice_panel.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/brand.h"

namespace orvanta {

namespace {

constexpr double labelLeft = 14;
constexpr double labelToButton = 12;
constexpr double buttonRight = 8;
constexpr double verticalSpace = 8;
constexpr double cornerRadius = 10;
// A push button of the regular size: its title with this much on each side, this tall.
constexpr double buttonPadding = 12;
constexpr double buttonHeight = 22;

QString brandName() {
    return QString::fromUtf8(Brand::name.data(), qsizetype(Brand::name.size()));
}

}  // namespace

const QString& NoticePanel::message() {
    static const QString text = brandName() + " needs an X11 session to see your keys.";
    return text;
}

const QString& NoticePanel::buttonTitle() {
    static const QString text = "Open Settings";
    return text;
}

NoticePanel::NoticePanel() : PaintedPanel(brandName() + " Notice", false), font_(QGuiApplication::font()) {
    // The message never changes: the layout is made once.
    const QFontMetricsF metrics(font_);
    const QSizeF label(metrics.horizontalAdvance(message()), metrics.height());
    const QSizeF button(std::ceil(metrics.horizontalAdvance(buttonTitle())) + 2 * buttonPadding,
                        buttonHeight);
    const double width = std::ceil(label.width() + labelLeft + labelToButton + button.width() + buttonRight);
    const double height = std::ceil(std::max(label.height(), button.height()) + 2 * verticalSpace);
    contentSize_ = {width, height};
    labelRect_ = {labelLeft, (height - label.height()) / 2, label.width(), label.height()};
    buttonRect_ = {width - buttonRight - button.width(), (height - button.height()) / 2, button.width(),
                   button.height()};
    window().onMouse = [this](QMouseEvent& event) { mouse(event); };
    setFrame({0, 0, width, height});
}

void NoticePanel::openSettings() {
    if (onOpenSettings) {
        onOpenSettings();
    }
}

void NoticePanel::mouse(QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) {
        return;
    }
    const bool inside = buttonRect_.contains(event.position());
    if (event.type() == QEvent::MouseButtonPress) {
        pressed_ = inside;
        redraw();
    } else if (event.type() == QEvent::MouseButtonRelease && pressed_) {
        pressed_ = false;
        redraw();
        // Letting go outside the button cancels the click.
        if (inside) {
            openSettings();
        }
    }
}

void NoticePanel::draw(QPainter& painter, const QSizeF& size) {
    QPainterPath backing;
    backing.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
    painter.fillPath(backing, QColor(242, 242, 245));
    painter.setFont(font_);
    painter.setPen(QColor(29, 29, 31));
    painter.drawText(labelRect_, Qt::AlignLeft | Qt::AlignVCenter, message());

    QPainterPath button;
    const QRectF frame = buttonRect_.adjusted(0.5, 0.5, -0.5, -0.5);
    button.addRoundedRect(frame, 5, 5);
    painter.fillPath(button, pressed_ ? QColor(210, 210, 215) : QColor(255, 255, 255));
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.drawPath(button);
    painter.setPen(QColor(29, 29, 31));
    painter.drawText(buttonRect_, Qt::AlignCenter, buttonTitle());
}

}  // namespace orvanta

#include "app/overlay/grip_panel.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/overlay/pointer_monitor_installer.h"
#include "app/overlay/screen_space.h"
#include "core/brand.h"
#include "core/clicktyping/click_to_type_copy.h"
#include "render/board/color_conversion.h"
#include "render/gates/render_gates.h"
#include "render/pill/pill_palette.h"
#include "render/symbols/symbol_set.h"

namespace orvanta {

namespace {

QString brandName() {
    return QString::fromUtf8(Brand::name.data(), qsizetype(Brand::name.size()));
}

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

// `fraction` of the way from `from` to `to`, channel by channel.
QColor blended(const QColor& from, const QColor& to, double fraction) {
    auto mix = [&](double a, double b) { return a + (b - a) * fraction; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
}

// The fill of a grip or an unlit button that is not active.
QColor restingFill(const GripStyle& style) {
    return blended(ColorConversion::qColor(style.plate), Qt::white, style.isDark ? 0.12 : 0.55);
}

// `ink` at the least alpha from `least` up at which it reads on `under` as the legibility rules ask of
// text (the legends' contrast minimum).
ThemeColor themeColour(const QColor& colour) {
    // In whole steps of 1/255, as a pixel holds it.
    auto step = [](float value) { return std::round(double(value) * 255) / 255; };
    return ThemeColor{step(colour.redF()), step(colour.greenF()), step(colour.blueF()), colour.alphaF()};
}

QColor legible(QColor ink, double least, const QColor& under) {
    const ThemeColor surface = themeColour(under.toRgb());
    // Judged as drawn: laid over the surface and kept in whole steps of 1/255, as the pixels keep it.
    auto over = [](double top, double alpha, double below) {
        return std::round((top * alpha + below * (1 - alpha)) * 255) / 255;
    };
    for (int step = int(std::round(least * 100)); step < 100; ++step) {
        const double a = step / 100.0;
        const ThemeColor drawn{over(ink.redF(), a, surface.r), over(ink.greenF(), a, surface.g),
                               over(ink.blueF(), a, surface.b), 1};
        if (ThemeColor::contrast(drawn, surface) >= RenderGates::contrastMinimum) {
            ink.setAlphaF(float(a));
            return ink;
        }
    }
    ink.setAlphaF(1);
    return ink;
}

// The outline is what tells a grip from the window behind it, whose colour the grip cannot know: a light
// grip's outline reads on a white window, a dark grip's on a black one.
QColor restingStroke(const GripStyle& style) {
    return style.isDark ? legible(Qt::white, 0.18, Qt::black) : legible(Qt::black, 0.16, Qt::white);
}

QColor restingDots(const GripStyle& style) {
    return style.isDark ? legible(Qt::white, 0.72, restingFill(style))
                        : legible(Qt::black, 0.42, restingFill(style));
}

ScreenPoint currentPointer() {
    return ScreenSpace::fromQt(QPointF(QCursor::pos()));
}

// Assistive technologies see the grip's window with the Click to Type button in it, a button that
// says whether it is on and can be pressed. Both are found through this property, which holds the panel.
constexpr const char* accessiblePanelProperty = "orvantaGripPanel";

GripPanel* panelOf(QObject* object) {
    const QVariant held = object == nullptr ? QVariant() : object->property(accessiblePanelProperty);
    return held.isValid() ? reinterpret_cast<GripPanel*>(held.value<quintptr>()) : nullptr;
}

class ButtonAccessible final : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit ButtonAccessible(QObject* object) : QAccessibleObject(object) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QWindow* window() const override {
        GripPanel* panel = panelOf(object());
        return panel != nullptr ? &panel->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        QWindow* grip = window();
        return grip != nullptr ? QAccessible::queryAccessibleInterface(grip) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text text) const override {
        return text == QAccessible::Name
                   ? QString::fromUtf8(ClickToTypeCopy::name.data(), qsizetype(ClickToTypeCopy::name.size()))
                   : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        GripPanel* panel = panelOf(object());
        const ClickToTypeButton* button = panel != nullptr ? panel->clickToTypeButton() : nullptr;
        state.checkable = true;
        state.disabled = button == nullptr || !button->isEnabled();
        state.checked = button != nullptr && button->isOn();
        state.pressed = button != nullptr && button->isPressed();
        state.invisible = button == nullptr || !panel->showsButton() || !panel->window().isVisible();
        return state;
    }
    QRect rect() const override {
        GripPanel* panel = panelOf(object());
        if (panel == nullptr) {
            return {};
        }
        const QRectF local = panel->buttonRect();
        return QRect(panel->window().mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        GripPanel* panel = panelOf(object());
        if (name == pressAction() && panel != nullptr && panel->clickToTypeButton() != nullptr) {
            panel->clickToTypeButton()->accessibilityPress();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

class GripAccessible final : public QAccessibleObject {
public:
    explicit GripAccessible(QWindow* window) : QAccessibleObject(window), window_(window) {}

    QWindow* window() const override { return window_; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    int childCount() const override { return button() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        QObject* shown = button();
        return index == 0 && shown != nullptr ? QAccessible::queryAccessibleInterface(shown) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() != nullptr && child->object() == button() ? 0 : -1;
    }
    QString text(QAccessible::Text text) const override {
        return text == QAccessible::Name ? window_->title() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !window_->isVisible();
        return state;
    }
    QRect rect() const override { return window_->geometry(); }

private:
    // The button while the panel shows it.
    QObject* button() const {
        GripPanel* panel = panelOf(window_);
        return panel != nullptr && panel->showsButton() ? panel->accessibleButton() : nullptr;
    }

    QWindow* window_;
};

QAccessibleInterface* accessibleGripPart(const QString&, QObject* object) {
    if (panelOf(object) == nullptr) {
        return nullptr;
    }
    if (auto* window = qobject_cast<QWindow*>(object)) {
        return new GripAccessible(window);
    }
    return new ButtonAccessible(object);
}

}  // namespace

void GripView::draw(QPainter& painter, const QRectF& bounds) const {
    const QRectF shape = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    QColor fill, stroke, dots;
    if (style.isActive) {
        fill = accentColour();
        stroke = withAlpha(Qt::black, 0.12);
        dots = Qt::white;
    } else {
        fill = restingFill(style);
        stroke = restingStroke(style);
        dots = restingDots(style);
    }
    painter.fillPath(capsule, fill);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(capsule);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dots);
    for (double dx : {-6.0, 0.0, 6.0}) {
        painter.drawEllipse(QPointF(bounds.center().x() + dx, bounds.center().y()), 1.5, 1.5);
    }
    painter.setBrush(Qt::NoBrush);
}

void ClickToTypeButton::setOn(bool on) {
    if (on != isOn_) {
        isOn_ = on;
        redraw_();
    }
}

void ClickToTypeButton::setEnabled(bool enabled) {
    if (enabled != isEnabled_) {
        isEnabled_ = enabled;
        redraw_();
    }
}

bool ClickToTypeButton::accessibilityPress() {
    if (isEnabled_ && onClick) {
        onClick();
    }
    return true;
}

void ClickToTypeButton::pressed(bool) {
    if (!pressed_) {
        pressed_ = true;
        redraw_();
    }
}

void ClickToTypeButton::released(bool inside) {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    redraw_();
    // Letting go outside the button cancels the click.
    if (inside && isEnabled_ && onClick) {
        onClick();
    }
}

void ClickToTypeButton::hovered(bool inside) {
    if (inside == hovered_) {
        return;
    }
    hovered_ = inside;
    if (onHover) {
        onHover(inside);
    }
}

void ClickToTypeButton::draw(QPainter& painter, const QRectF& bounds) const {
    const double f = isEnabled_ ? 1 : 0.4;
    QColor fill = isOn_ ? accentColour() : restingFill(style);
    QColor stroke = isOn_ ? withAlpha(Qt::black, 0.12) : restingStroke(style);
    if (pressed_) {
        fill = blended(fill, (style.isDark || isOn_) ? QColor(Qt::black) : QColor(Qt::gray), 0.18);
    }
    fill.setAlphaF(float(fill.alphaF() * f));
    stroke.setAlphaF(float(stroke.alphaF() * f));
    const QRectF circle = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(stroke, 1));
    painter.drawEllipse(circle);
    const QColor symbol =
        isOn_ ? withAlpha(Qt::white, f)
              : (style.isDark ? withAlpha(Qt::white, 0.88 * f) : withAlpha(Qt::black, 0.66 * f));
    if (auto metrics = SymbolSet::metrics(symbolName, 10)) {
        const QSizeF size = metrics->size;
        const QPointF origin(std::round(bounds.center().x() - size.width() / 2),
                             std::round(bounds.center().y() - size.height() / 2));
        SymbolSet::draw(painter, symbolName, QRectF(origin, size), symbol, SymbolWeight::semibold);
    }
}

GripPanel::GripPanel(bool clickToType) : PaintedPanel(brandName() + " Grip", true) {
    window().setProperty(overlayPanelProperty, true);
    gripView_.pointerLocation = currentPointer;
    if (clickToType) {
        button_ = std::make_unique<ClickToTypeButton>([this] { redraw(); });
        static const bool factoryInstalled = [] {
            QAccessible::installFactory(accessibleGripPart);
            return true;
        }();
        (void)factoryInstalled;
        accessibleButton_ = std::make_unique<QObject>();
        accessibleButton_->setProperty(accessiblePanelProperty, QVariant::fromValue(quintptr(this)));
        window().setProperty(accessiblePanelProperty, QVariant::fromValue(quintptr(this)));
    }
    window().onMouse = [this](QMouseEvent& event) { mouse(event); };
    window().onHover = [this](bool inside) {
        if (!inside && button_) {
            button_->hovered(false);
        }
        if (onCrossing) {
            onCrossing();
        }
    };
    // Invisible until its owner reveals it.
    window().fadeAlpha(0, 0);
    setFrame({0, 0, size.width, size.height});
}

GripPanel::~GripPanel() {
    // The window outlives this part of the panel: what assistive technologies ask of it from now on
    // finds no panel.
    window().setProperty(accessiblePanelProperty, QVariant());
}

void GripPanel::setShowsButton(bool shows) {
    if (shows == showsButton_ || !button_) {
        return;
    }
    showsButton_ = shows;
    redraw();
}

ScreenSize GripPanel::panelSize() const {
    return showsButton_ ? ScreenSize{size.width + buttonGap + buttonSize.width, size.height} : size;
}

void GripPanel::apply(const GripStyle& style) {
    if (style == gripView_.style) {
        return;
    }
    gripView_.style = style;
    if (button_) {
        button_->style = style;
    }
    redraw();
}

void GripPanel::mouse(QMouseEvent& event) {
    const QPointF p = event.position();
    const bool onButton = showsButton_ && button_ && buttonRect().contains(p);
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    switch (event.type()) {
        case QEvent::MouseButtonPress:
            if (event.button() == Qt::RightButton || (event.button() == Qt::LeftButton && control)) {
                auto& menu = onButton ? button_->onMenu : gripView_.onMenu;
                if (menu) {
                    menu(p);
                }
                return;
            }
            if (event.button() != Qt::LeftButton) {
                return;
            }
            if (onButton) {
                target_ = Target::button;
                button_->pressed(control);
            } else {
                target_ = Target::grip;
                if (gripView_.onMouseDown) {
                    gripView_.onMouseDown(gripView_.pointerLocation());
                }
            }
            return;
        case QEvent::MouseMove:
            if (target_ == Target::grip && event.buttons().testFlag(Qt::LeftButton)) {
                if (gripView_.onMouseDragged) {
                    gripView_.onMouseDragged(gripView_.pointerLocation());
                }
            } else if (target_ == Target::none && button_) {
                button_->hovered(onButton);
            }
            return;
        case QEvent::MouseButtonRelease:
            if (event.button() != Qt::LeftButton) {
                return;
            }
            if (target_ == Target::grip) {
                target_ = Target::none;
                if (gripView_.onMouseUp) {
                    gripView_.onMouseUp(gripView_.pointerLocation());
                }
            } else if (target_ == Target::button) {
                target_ = Target::none;
                button_->released(onButton);
            }
            return;
        default:
            return;
    }
}

void GripPanel::draw(QPainter& painter, const QSizeF&) {
    gripView_.draw(painter, QRectF(0, 0, size.width, size.height));
    if (showsButton_ && button_) {
        button_->draw(painter, buttonRect());
    }
}

GripLabelPanel::GripLabelPanel() : PaintedPanel(brandName() + " Click to Type Label", true) {}

QFont GripLabelPanel::font() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

ScreenSize GripLabelPanel::size(const std::string& text) {
    const QFontMetricsF metrics(font());
    return {std::ceil(metrics.horizontalAdvance(QString::fromStdString(text)) + 16),
            std::ceil(metrics.ascent() + metrics.descent() + 8)};
}

std::optional<std::string> GripLabelPanel::text() const {
    return isVisible() ? std::optional(text_) : std::nullopt;
}

void GripLabelPanel::show(const std::string& text, const ScreenRect& frame) {
    const bool changed = text != text_;
    text_ = text;
    const bool resized = this->frame().width != frame.width || this->frame().height != frame.height;
    setFrame(frame);
    if (changed && !resized) {
        redraw();
    }
}

void GripLabelPanel::draw(QPainter& painter, const QSizeF& size) {
    const PillPalette& palette = PillPalette::dark();
    QPainterPath backing;
    backing.addRoundedRect(QRectF(QPointF(0, 0), size), 6, 6);
    painter.fillPath(backing, ColorConversion::qColor(palette.background));
    QColor ink = ColorConversion::qColor(palette.chipText);
    ink.setAlphaF(1);
    const QFont labelFont = font();
    const QFontMetricsF metrics(labelFont);
    const double textHeight = metrics.ascent() + metrics.descent();
    const double top = std::round((size.height() - textHeight) / 2);
    painter.setFont(labelFont);
    painter.setPen(ink);
    painter.drawText(QPointF(8, top + metrics.ascent()), QString::fromStdString(text_));
}

}  // namespace orvanta

#include "app/studio/colour_popover_view.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "app/studio/studio_colours.h"
#include "app/studio/studio_copy.h"
#include "app/studio/studio_model.h"
#include "app/studio/studio_placement.h"

namespace orvanta {
namespace {

QString popoverText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void setWords(QWidget& widget, const StudioControl& control) {
    const StudioCopy::Words words = StudioCopy::words(control);
    widget.setAccessibleName(QString::fromStdString(words.label));
    widget.setAccessibleDescription(QString::fromStdString(words.hint));
    widget.setToolTip(QString::fromStdString(words.label));
}

QLabel* popoverLabel(QWidget* parent, const QFont& font, const ThemeColor& colour) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, StudioColours::qColor(colour));
    label->setPalette(palette);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFont popoverFont(double size, QFont::Weight weight) {
    QFont font;
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

// A pipette, drawn rather than taken from an icon theme that may lack it.
void drawPipette(QPainter& painter, const QPointF& centre, const QColor& ink) {
    painter.save();
    painter.translate(centre);
    painter.rotate(45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(-1.6, -5.5, 3.2, 7.5), 1.2, 1.2);
    painter.drawRoundedRect(QRectF(-2.8, -6.5, 5.6, 2.2), 1, 1);
    painter.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 2), QPointF(0, 5.5));
    painter.restore();
}

}  // namespace

// ---- The shared colour dialog ----

StudioColourDialog::StudioColourDialog() = default;

StudioColourDialog::~StudioColourDialog() {
    if (dialog_)
        dialog_->disconnect();
}

void StudioColourDialog::pick(Client client, const std::vector<QRect>& inSight, const ThemeColor& current,
                              std::function<void(ThemeColor)> chosen, std::function<void()> closed) {
    if (!dialog_) {
        dialog_ = std::make_unique<QColorDialog>();
        dialog_->setPalette(StudioColours::palette());
        // The same dialog on every desktop: its colour changes arrive one by one as the person drags.
        dialog_->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons |
                            QColorDialog::ShowAlphaChannel);
        dialog_->setWindowTitle(QStringLiteral("Colours"));
        QObject::connect(dialog_.get(), &QColorDialog::currentColorChanged, [this](const QColor& colour) {
            if (settingColour_ || !chosen_)
                return;
            if (const auto converted = ColourPopoverView::themeColour(colour))
                chosen_(*converted);
        });
        QObject::connect(dialog_.get(), &QDialog::finished, [this](int) {
            auto closed = std::exchange(closed_, nullptr);
            chosen_ = nullptr;
            client_ = nullptr;
            if (closed)
                closed();
        });
    }
    if (QWidget* window = owner ? owner() : nullptr) {
        dialog_->winId();
        window->winId();
        if (dialog_->windowHandle()->transientParent() != window->windowHandle())
            dialog_->windowHandle()->setTransientParent(window->windowHandle());
    }
    client_ = client;
    chosen_ = std::move(chosen);
    closed_ = std::move(closed);
    settingColour_ = true;
    dialog_->setCurrentColor(StudioColours::qColor(current));
    settingColour_ = false;
    if (!dialog_->isVisible() && !inSight.empty()) {
        const QScreen* screen = QGuiApplication::screenAt(inSight.front().center());
        if (screen == nullptr)
            screen = QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect area = screen->availableGeometry();
            const QSize size = dialog_->sizeHint();
            std::vector<QRect> clearOf = inSight;
            if (alsoClearOf)
                for (const QRect& taken : alsoClearOf())
                    clearOf.push_back(taken);
            QRect frame = StudioPlacement::clearOf(area, size, clearOf);
            const auto covers = [&](const QRect& seen) {
                return frame.adjusted(0, 0, 0, 32).intersects(seen);
            };
            if (covers(inSight.front()))
                frame = StudioPlacement::clearOf(area, size, {inSight.front()});
            // A screen too small to leave even the keys clear (a scale of 2): as much of them as it can.
            if (covers(inSight.front()))
                frame = StudioPlacement::leastOver(area, size, inSight.front());
            dialog_->move(frame.topLeft());
        }
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void StudioColourDialog::release(Client client) {
    if (client_ != client)
        return;
    client_ = nullptr;
    chosen_ = nullptr;
}

void StudioColourDialog::close() {
    if (dialog_ && dialog_->isVisible())
        dialog_->reject();
}

void StudioColourDialog::takeApart() {
    if (!dialog_ || dialog_->isVisible())
        return;
    dialog_->disconnect();
    dialog_.reset();
    client_ = nullptr;
    chosen_ = nullptr;
    closed_ = nullptr;
}

bool StudioColourDialog::isOpen() const {
    return dialog_ && dialog_->isVisible();
}

std::vector<QRect> ColourPopoverView::inSight() const {
    QRect keys;
    const QWidget* stage = parentWidget();
    for (const QRectF& frame : keyFrames_)
        keys |= stage ? QRect(stage->mapToGlobal(frame.topLeft().toPoint()), frame.size().toSize()) : QRect();
    const QRect popover(mapToGlobal(QPoint(0, 0)), size());
    // The keys apart from the popover: where the screen has no room clear of both (a small screen, a
    // scale of 2), the dialog still leaves the keys in sight.
    if (!keys.isValid())
        return {popover};
    return {keys, popover};
}

// ---- Custom colour well ----

CustomColourWell::CustomColourWell(StudioColourDialog& dialog, QWidget* parent)
    : QAbstractButton(parent), dialog_(dialog), colour_(ColourPopoverView::wellStart) {
    setFixedSize(24, 24);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { toggle(); });
}

CustomColourWell::~CustomColourWell() {
    dialog_.release(this);
}

void CustomColourWell::setColour(const ThemeColor& colour) {
    colour_ = colour;
    update();
}

bool CustomColourWell::isActive() const {
    return dialog_.client() == this && dialog_.isOpen();
}

void CustomColourWell::deactivate() {
    if (dialog_.client() != this)
        return;
    dialog_.release(this);
    update();
}

void CustomColourWell::toggle() {
    if (isActive()) {
        deactivate();
        return;
    }
    QPointer<CustomColourWell> self(this);
    dialog_.pick(
        this, inSight ? inSight() : std::vector<QRect>{}, colour_,
        [self](ThemeColor colour) {
            if (!self)
                return;
            self->setColour(colour);
            if (self->onColour)
                self->onColour(colour);
        },
        [self] {
            if (!self)
                return;
            self->update();
            if (self->onDialogClosed)
                self->onDialogClosed();
        });
    update();
}

QColor CustomColourWell::ink(const ThemeColor& fill) {
    return fill.relativeLuminance() > 0.42 ? QColor(29, 33, 40) : QColor(244, 246, 250);
}

void CustomColourWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF content = rect();
    if (isActive()) {
        painter.setPen(QPen(StudioColours::accent(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        content = QRectF(rect()).adjusted(3, 3, -3, -3);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioColours::qColor(colour_));
    painter.drawEllipse(content);
    painter.setPen(QPen(StudioColours::qColor(StudioColours::hoverRing), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(content.adjusted(0.5, 0.5, -0.5, -0.5));
    drawPipette(painter, content.center(), ink(colour_));
}

// ---- Swatch ----

ColourSwatchButton::ColourSwatchButton(NamedColour colour, KeyColourPart part, QWidget* parent)
    : QAbstractButton(parent), colour_(std::move(colour)), part_(part) {
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
    if (part_ == KeyColourPart::legend)
        setWords(*this, StudioControl{StudioControl::LegendSwatch{colour_.name}});
    else
        setWords(*this, StudioControl{StudioControl::KeycapSwatch{colour_.name}});
}

void ColourSwatchButton::enterEvent(QEnterEvent*) {
    if (!std::exchange(hovering_, true))
        update();
}

void ColourSwatchButton::leaveEvent(QEvent*) {
    if (std::exchange(hovering_, false))
        update();
}

void ColourSwatchButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A widget cannot draw outside itself: the disc shrinks at rest instead of growing on hover, so the
    // hovered disc fills the button.
    const double grow = 0.075 * width();
    QRectF disc = QRectF(rect()).adjusted(grow, grow, -grow, -grow);
    if (hovering_)
        disc = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioColours::qColor(colour_.colour));
    painter.drawEllipse(disc);
    painter.setPen(QPen(StudioColours::qColor(StudioColours::hoverRing), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- Button ----

PopoverButton::PopoverButton(const QString& title, bool primary, QWidget* parent)
    : QAbstractButton(parent), primary_(primary) {
    setText(title);
    setFont(buttonFont());
    setCursor(Qt::PointingHandCursor);
    resize(sizeHint());
}

QFont PopoverButton::buttonFont() {
    static const QFont font = popoverFont(12.5, QFont::DemiBold);
    return font;
}

QSize PopoverButton::sizeHint() const {
    const QFontMetricsF metrics(buttonFont());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + 24)),
            static_cast<int>(std::ceil(metrics.height() + 12))};
}

void PopoverButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(shape, primary_ ? StudioColours::accent() : StudioColours::qColor(StudioColours::raise));
    if (isDown())
        painter.fillPath(shape, QColor(0, 0, 0, 38));
    painter.setPen(primary_ ? QColor(Qt::white) : StudioColours::qColor(StudioColours::ink));
    painter.setFont(buttonFont());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(StudioColours::accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 7, 7);
    }
}

// ---- Shadow ----

PopoverShadowView::PopoverShadowView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PopoverShadowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline(60, 60, width() - 120.0, height() - 140.0);
    QPainterPath cut;
    cut.addRect(QRectF(rect()));
    QPainterPath inner;
    inner.addRoundedRect(outline, 14, 14);
    painter.setClipPath(cut.subtracted(inner));
    // A soft shadow 20 points down: rings of falling opacity, cheap enough for a view drawn rarely.
    const QColor shadow = StudioColours::qColor(StudioColours::popoverShadow);
    constexpr int steps = 12;
    for (int step = steps; step >= 1; --step) {
        const double spread = 50.0 * step / steps;
        QColor ring = shadow;
        ring.setAlphaF(shadow.alphaF() * 0.12 * (1.0 - static_cast<double>(step - 1) / steps));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ring);
        painter.drawRoundedRect(
            outline.translated(0, 20).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
            14 + spread / 2, 14 + spread / 2);
    }
}

// ---- Popover ----

ColourPopoverView::ColourPopoverView(StudioColourDialog& dialog, QWidget* parent)
    : QWidget(parent),
      shadow_(new PopoverShadowView(parent)),
      titleLabel_(popoverLabel(this, popoverFont(13, QFont::DemiBold), StudioColours::ink)),
      countLabel_(popoverLabel(this, popoverFont(13, QFont::Normal), StudioColours::sub)),
      keycapLabel_(popoverLabel(this, popoverFont(10.5, QFont::Normal), StudioColours::sub)),
      legendLabel_(popoverLabel(this, popoverFont(10.5, QFont::Normal), StudioColours::sub)),
      keycapWell_(nullptr),
      legendWell_(nullptr),
      resetButton_(nullptr),
      doneButton_(nullptr) {
    setAttribute(Qt::WA_StyledBackground, false);
    countLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* heading : {keycapLabel_, legendLabel_}) {
        QFont font = heading->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.63);
        heading->setFont(font);
    }
    keycapLabel_->setText(popoverText(StudioCopy::keycap).toUpper());
    legendLabel_->setText(popoverText(StudioCopy::legend).toUpper());
    for (const NamedColour& colour : StudioPalettes::swatches()) {
        auto* swatch = new ColourSwatchButton(colour, KeyColourPart::keycap, this);
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] { swatchPicked(*swatch); });
        keycapSwatches_.push_back(swatch);
    }
    for (const NamedColour& colour : StudioPalettes::swatches()) {
        auto* swatch = new ColourSwatchButton(colour, KeyColourPart::legend, this);
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] { swatchPicked(*swatch); });
        legendSwatches_.push_back(swatch);
    }
    keycapWell_ = new CustomColourWell(dialog, this);
    legendWell_ = new CustomColourWell(dialog, this);
    keycapWell_->inSight = [this] { return inSight(); };
    legendWell_->inSight = [this] { return inSight(); };
    const auto wellWords = [](CustomColourWell& well, const char* help) {
        well.setAccessibleName(popoverText(StudioCopy::customColour));
        well.setToolTip(popoverText(StudioCopy::customColour));
        well.setAccessibleDescription(QString::fromUtf8(help));
    };
    wellWords(*keycapWell_, "Opens the colour picker to choose any colour for the keycaps.");
    wellWords(*legendWell_, "Opens the colour picker to choose any colour for the legends.");
    keycapWell_->onColour = [this](ThemeColor colour) { wellChanged(colour, KeyColourPart::keycap); };
    legendWell_->onColour = [this](ThemeColor colour) { wellChanged(colour, KeyColourPart::legend); };
    keycapWell_->onDialogClosed = [this] { colourDialogClosed(); };
    legendWell_->onDialogClosed = [this] { colourDialogClosed(); };

    resetButton_ = new PopoverButton(popoverText(StudioCopy::resetToTheme), false, this);
    doneButton_ = new PopoverButton(popoverText(StudioCopy::done), true, this);
    setWords(*resetButton_, StudioControl{StudioControl::Plain::resetToTheme});
    setWords(*doneButton_, StudioControl{StudioControl::Plain::done});
    connect(resetButton_, &QAbstractButton::clicked, this, [this] {
        if (auto studio = model.lock())
            studio->resetSelectionToTheme();
    });
    connect(doneButton_, &QAbstractButton::clicked, this, [this] {
        if (auto studio = model.lock())
            studio->clearSelection();
    });
    setAccessibleName(QStringLiteral("Colours"));
    announce = [](QWidget& popover) {
        if (QWidget* first = popover.focusWidget() ? popover.focusWidget() : nullptr)
            first->setFocus();
    };
    contentHeight_ = layoutContent();
    resize(static_cast<int>(width), contentHeight_);
    shadow_->hide();
    QWidget::hide();
}

ColourPopoverView::~ColourPopoverView() = default;

std::optional<ThemeColor> ColourPopoverView::themeColour(const QColor& colour) {
    if (!colour.isValid())
        return std::nullopt;
    const QColor srgb = colour.toRgb();
    auto grid = [](float component) {
        if (!(component >= 0))
            return 0.0;
        return std::round(std::min<double>(component, 1.0) * 255) / 255;
    };
    return ThemeColor{grid(srgb.redF()), grid(srgb.greenF()), grid(srgb.blueF()), grid(srgb.alphaF())};
}

int ColourPopoverView::layoutSwatches(const std::vector<QWidget*>& views, int left, int top, int width) {
    auto side = [](QWidget* view) { return dynamic_cast<CustomColourWell*>(view) ? 24 : 22; };
    constexpr int gap = 6;
    const double usable = width + 0.001;
    std::vector<std::vector<QWidget*>> rows(1);
    int x = 0;
    for (QWidget* view : views) {
        const int s = side(view);
        if (x > 0 && x + s > usable) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(view);
        x += s + gap;
    }
    int y = top;
    for (const auto& row : rows) {
        int rowHeight = row.empty() ? 22 : 0;
        for (QWidget* view : row)
            rowHeight = std::max(rowHeight, side(view));
        int along = left;
        for (QWidget* view : row) {
            const int s = side(view);
            view->setGeometry(along, y + (rowHeight - s) / 2, s, s);
            along += s + gap;
        }
        y += rowHeight + gap;
    }
    return y - gap - top;
}

int ColourPopoverView::layoutContent() {
    constexpr int margin = 12;
    constexpr int inner = 246;
    constexpr int right = 258;
    titleLabel_->adjustSize();
    countLabel_->adjustSize();
    const int headerHeight = std::max(titleLabel_->sizeHint().height(), countLabel_->sizeHint().height());
    const int countWidth = countLabel_->sizeHint().width();
    countLabel_->setGeometry(right - countWidth, margin, countWidth, headerHeight);
    titleLabel_->setGeometry(margin, margin, std::max(inner - countWidth - 8, 0), headerHeight);
    int y = margin + headerHeight + 10;
    const auto section = [&](QLabel* heading, const std::vector<ColourSwatchButton*>& swatches,
                             CustomColourWell* well) {
        heading->adjustSize();
        heading->move(margin, y);
        y += heading->height() + 10;
        std::vector<QWidget*> views(swatches.begin(), swatches.end());
        views.push_back(well);
        y += layoutSwatches(views, margin, y, inner) + 10;
    };
    section(keycapLabel_, keycapSwatches_, keycapWell_);
    section(legendLabel_, legendSwatches_, legendWell_);
    resetButton_->resize(resetButton_->sizeHint());
    doneButton_->resize(doneButton_->sizeHint());
    resetButton_->move(margin, y);
    doneButton_->move(right - doneButton_->width(), y);
    const int buttonHeight = std::max(resetButton_->height(), doneButton_->height());
    return y + buttonHeight + margin;
}

void ColourPopoverView::show(const std::optional<StudioSelection>& selection) {
    if (selection != selection_)
        deactivateWells();
    const bool wasEmpty = !selection_;
    selection_ = selection;
    if (!selection)
        return;
    if (wasEmpty && announce)
        announce(*this);
    titleLabel_->setText(QString::fromStdString(selection->title));
    countLabel_->setText(
        QString::fromStdString(StudioCopy::keyCount(static_cast<long long>(selection->keys.size()))));
    setAccessibleName(QString::fromStdString(selection->title));
    contentHeight_ = layoutContent();
    // The title truncates at its tail.
    titleLabel_->setText(titleLabel_->fontMetrics().elidedText(QString::fromStdString(selection->title),
                                                               Qt::ElideRight, titleLabel_->width()));
}

void ColourPopoverView::deactivateWells() {
    keycapWell_->deactivate();
    legendWell_->deactivate();
}

void ColourPopoverView::swatchPicked(const ColourSwatchButton& swatch) {
    auto studio = model.lock();
    if (!studio)
        return;
    if (swatch.part() == KeyColourPart::legend)
        studio->setLegendColour(swatch.colour().colour);
    else
        studio->setCapColour(swatch.colour().colour);
}

void ColourPopoverView::wellChanged(const ThemeColor& colour, KeyColourPart part) {
    if (auto studio = model.lock())
        studio->dragColour(colour, part);
}

void ColourPopoverView::colourDialogClosed() {
    if (auto studio = model.lock())
        studio->endColourDrag();
}

void ColourPopoverView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    contentHeight_ = layoutContent();
}

void ColourPopoverView::mousePressEvent(QMouseEvent* event) {
    // A click on the popover's background never reaches the stage beneath.
    event->accept();
}

void ColourPopoverView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 14, 14);
    // Without a live blur behind it, the panel is drawn opaque over the stage.
    QColor fill = StudioColours::qColor(StudioColours::popover);
    if (drawsStandIns)
        fill.setAlpha(255);
    painter.fillPath(panel, fill);
    painter.setPen(QPen(StudioColours::qColor(StudioColours::popoverEdge), 0.5));
    painter.drawPath(panel);
}

}  // namespace orvanta

#include "app/studio/studio_tray_view.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "app/studio/font_picker.h"
#include "app/studio/studio_colours.h"
#include "app/studio/studio_copy.h"
#include "app/studio/studio_model.h"
#include "app/studio/studio_tray_options.h"
#include "app/studio/studio_widgets.h"

namespace orvanta {

namespace {

QColor trayColour(const ThemeColor& colour) {
    return StudioColours::qColor(colour);
}

QString trayColourText(const ThemeColor& colour) {
    return trayColour(colour).name(QColor::HexArgb);
}

QFont trayMonoFont(double size) {
    QFont face = StudioWidgets::font(size, QFont::Medium);
    face.setStyleHint(QFont::Monospace);
    face.setFamilies({QStringLiteral("DejaVu Sans Mono"), face.family()});
    return face;
}

QLabel* trayLabel(const QString& text, double size, QFont::Weight weight, const ThemeColor& colour,
                  QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(StudioWidgets::font(size, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(trayColourText(colour)));
    return label;
}

constexpr int tileTitleGap = 7;

}  // namespace

// ---- Tabs ----

TrayTabButton::TrayTabButton(StudioTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab) {
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFont(StudioWidgets::font(12.5, QFont::Medium));
    setText(QString::fromStdString(StudioCopy::title(tab)));
    StudioWidgets::setWords(*this, StudioCopy::words(StudioControl{tab}), false);
}

QSize TrayTabButton::sizeHint() const {
    const int text = fontMetrics().horizontalAdvance(this->text());
    return {12 + 15 + 7 + text + 12, 8 + std::max(15, fontMetrics().height()) + 10};
}

void TrayTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        // Rounded on top only, so the chosen tab runs into the content below it.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 9), 9, 9);
        painter.fillPath(shape, trayColour(StudioColours::background));
    }
    const bool lit = isChecked() || underMouse();
    const QColor ink = trayColour(lit ? StudioColours::ink : StudioColours::sub);
    const QRectF symbolBox(12, (height() - 15) / 2.0 - 1, 15, 15);
    SymbolSet::draw(painter, symbol(tab_), symbolBox, ink, SymbolWeight::regular);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(12 + 15 + 7, 0, width() - 34, height() - 2), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

// ---- Tiles ----

TrayTileButton::TrayTileButton(TrayTile tile, const TrayArtContext& art, QWidget* parent, bool compact)
    : QAbstractButton(parent), tile_(std::move(tile)), compact_(compact) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFont(StudioWidgets::font(12, QFont::Medium));
    setText(QString::fromStdString(StudioCopy::tileTitle(tile_)));
    StudioWidgets::setWords(*this, StudioCopy::words(StudioControl{tile_}), false);
    art_ = new TileArtView(tile_, art, this);
    art_->setWellHeight(wellHeight());
    setArt(art);
    setFixedSize(sizeHint());
    place();
}

int TrayTileButton::wellHeight() const {
    return compact_ ? TileArtView::compactWellHeight : TileArtView::wellHeight;
}

QSize TrayTileButton::sizeHint() const {
    const int title = fontMetrics().horizontalAdvance(text());
    const int inner = compact_ ? std::max({84, TileArtView::wellWidth + 8, title + 12})
                               : std::max({96, TileArtView::wellWidth + 18, title + 18});
    const int gap = compact_ ? 3 : tileTitleGap;
    // Two points round the tile for the chosen ring.
    return {inner + 4, 2 + pad() + wellHeight() + gap + fontMetrics().height() + pad() - 1 + 2};
}

void TrayTileButton::setArt(const TrayArtContext& art) {
    chosen_ = art.isChosen && art.isChosen(tile_);
    reduceMotion_ = art.reduceMotion;
    art_->setArt(art);
    setCheckable(true);
    setChecked(chosen_);
    place();
    update();
}

void TrayTileButton::place() {
    const int lift = hovering_ && !reduceMotion_ ? -1 : 0;
    art_->move((width() - TileArtView::wellWidth) / 2, 2 + pad() + lift);
}

void TrayTileButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trayColour(hovering_ ? StudioColours::raise2 : StudioColours::raise));
    painter.drawRoundedRect(tile, 12, 12);
    if (chosen_) {
        painter.setPen(QPen(StudioColours::accent(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    }
    const int lift = hovering_ && !reduceMotion_ ? -1 : 0;
    painter.setPen(trayColour(StudioColours::ink));
    painter.setFont(font());
    const QRectF title(2, 2 + pad() + wellHeight() + (compact_ ? 3 : tileTitleGap) + lift, tile.width(),
                       fontMetrics().height());
    painter.drawText(title, Qt::AlignHCenter | Qt::AlignTop, text());
}

void TrayTileButton::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    place();
    update();
    QAbstractButton::enterEvent(event);
}

void TrayTileButton::leaveEvent(QEvent* event) {
    hovering_ = false;
    place();
    update();
    QAbstractButton::leaveEvent(event);
}

// ---- Sliders ----

TraySliderControl::TraySliderControl(TraySlider slider, StudioModel& model, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), slider_(slider), model_(model) {
    const SliderRange range = sliderRange(slider);
    setRange(static_cast<int>(range.lower), static_cast<int>(range.upper));
    setSingleStep(static_cast<int>(range.step));
    setPageStep(static_cast<int>(range.step));
    setTracking(true);
    setFixedHeight(20);
    setAccessibleName(QString::fromStdString(StudioCopy::title(slider)));
    setAccessibleDescription(QString::fromStdString(StudioCopy::words(StudioControl{slider}).hint));
    connect(this, &QSlider::sliderPressed, this, [this] { model_.beginSlide(slider_); });
    connect(this, &QSlider::sliderReleased, this, [this] {
        if (model_.sliding())
            model_.endSlide();
        // The knob settles on the value the model kept, snapped and clamped.
        refresh();
    });
    connect(this, &QSlider::valueChanged, this, [this](int value) {
        if (!setting_)
            model_.slide(slider_, value);
    });
    refresh();
}

void TraySliderControl::refresh() {
    const double value = model_.value(slider_);
    if (!isSliderDown()) {
        setting_ = true;
        setValue(static_cast<int>(std::lround(value)));
        setting_ = false;
    }
    setAccessibleDescription(QString::fromStdString(StudioCopy::spokenValue(wholeValue(value), slider_)));
}

TraySliderView::TraySliderView(TraySlider slider, StudioModel& model, QWidget* parent)
    : QWidget(parent), slider_(slider), model_(model) {
    setFixedWidth(180);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(trayLabel(QString::fromStdString(StudioCopy::title(slider)), 12, QFont::Normal,
                             StudioColours::ink, this));
    row->addStretch(1);
    value_ = new QLabel(this);
    QFont mono = trayMonoFont(11.5);
    mono.setWeight(QFont::DemiBold);
    value_->setFont(mono);
    value_->setStyleSheet(QStringLiteral("color: %1;").arg(trayColourText(StudioColours::sub)));
    row->addWidget(value_);
    column->addLayout(row);
    control_ = new TraySliderControl(slider, model, this);
    column->addWidget(control_);
    refresh();
}

void TraySliderView::refresh() {
    value_->setText(QString::fromStdString(shownValue(slider_, model_.value(slider_))));
    control_->refresh();
}

// ---- Wells ----

TrayWellTile::TrayWellTile(TrayWell well, StudioModel& model, ColourPick pick, Shape shape, QWidget* parent)
    : QAbstractButton(parent), well_(well), model_(model), pick_(std::move(pick)), shape_(shape) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    std::weak_ptr<StudioModel> weak = model_.shared_from_this();
    connect(this, &QAbstractButton::clicked, this, [this, weak] {
        if (!pick_)
            return;
        const TrayWell well = well_;
        pick_(well, model_.colour(well), [weak, well](ThemeColor colour) {
            if (const auto model = weak.lock())
                model->dragColour(colour, well);
        });
    });
    refresh();
}

TrayWellTile::~TrayWellTile() {
    // The colour drag of this well ends with it, closing its one undo step.
    if (model_.trayWellDrag() == well_)
        model_.endColourDrag();
}

QSize TrayWellTile::sizeHint() const {
    if (shape_ == Shape::round)
        return {24, 24};
    if (shape_ == Shape::line)
        return {lineWidth, lineHeight};
    const QFontMetrics title(StudioWidgets::font(12, QFont::Medium));
    const int width =
        std::max(100, title.horizontalAdvance(QString::fromStdString(StudioCopy::title(well_))) + 18);
    return {width, 9 + 44 + 6 + title.height() + 6 + QFontMetrics(trayMonoFont(11)).height() + 9};
}

ThemeColor TrayWellTile::shown() const {
    const ThemeColor colour = model_.colour(well_);
    // A see-through custom light shows the chooser's start colour.
    if (well_ == TrayWell::light && colour.a < 1)
        return ThemeColor::rgb(0x5B8CFF);
    return colour;
}

void TrayWellTile::refresh() {
    const ThemeColor colour = model_.colour(well_);
    setAccessibleName(QString::fromStdString(StudioCopy::wellLabel(well_, colour)));
    setAccessibleDescription(QString::fromStdString(StudioCopy::words(StudioControl{well_}).hint));
    setToolTip(QString::fromStdString(StudioCopy::title(well_)));
    update();
}

void TrayWellTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColor colour = shape_ == Shape::round ? shown() : model_.colour(well_);
    if (shape_ == Shape::round) {
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(trayColour(StudioColours::wellRing), 1));
        painter.setBrush(trayColour(colour));
        painter.drawEllipse(circle);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(trayColour(StudioColours::raise));
    if (shape_ == Shape::line) {
        painter.drawRoundedRect(rect(), 8, 8);
        const QRectF swatch(4, 4, height() - 8, height() - 8);
        painter.setBrush(trayColour(colour));
        painter.setPen(QPen(trayColour(StudioColours::wellRing), 1));
        painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QFont mono = trayMonoFont(11);
        const QString value = QString::fromStdString(StudioCopy::wellValue(colour));
        const int valueWidth = QFontMetrics(mono).horizontalAdvance(value);
        painter.setFont(mono);
        painter.setPen(trayColour(StudioColours::sub));
        painter.drawText(QRect(width() - 8 - valueWidth, 0, valueWidth, height()), Qt::AlignVCenter, value);
        const QFont titleFont = StudioWidgets::font(12, QFont::Medium);
        const int left = static_cast<int>(swatch.right()) + 8;
        painter.setFont(titleFont);
        painter.setPen(trayColour(StudioColours::ink));
        painter.drawText(
            QRect(left, 0, width() - left - valueWidth - 14, height()), Qt::AlignVCenter,
            QFontMetrics(titleFont).elidedText(QString::fromStdString(StudioCopy::title(well_)),
                                               Qt::ElideRight, width() - left - valueWidth - 14));
        return;
    }
    painter.drawRoundedRect(rect(), 12, 12);
    const QRectF swatch((width() - 44) / 2.0, 9, 44, 44);
    painter.setBrush(trayColour(colour));
    painter.setPen(QPen(trayColour(StudioColours::wellRing), 1));
    painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QFont titleFont = StudioWidgets::font(12, QFont::Medium);
    painter.setFont(titleFont);
    painter.setPen(trayColour(StudioColours::ink));
    const int titleTop = 9 + 44 + 6;
    const int titleHeight = QFontMetrics(titleFont).height();
    painter.drawText(QRect(0, titleTop, width(), titleHeight), Qt::AlignHCenter,
                     QString::fromStdString(StudioCopy::title(well_)));
    painter.setFont(trayMonoFont(11));
    painter.setPen(trayColour(StudioColours::sub));
    painter.drawText(QRect(0, titleTop + titleHeight + 6, width(), QFontMetrics(trayMonoFont(11)).height()),
                     Qt::AlignHCenter, QString::fromStdString(StudioCopy::wellValue(colour)));
}

// ---- Light swatches ----

LightSwatch::LightSwatch(NamedColour swatch, QWidget* parent)
    : QAbstractButton(parent), swatch_(std::move(swatch)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(28, 28);
    setToolTip(QString::fromStdString(swatch_.name));
    StudioWidgets::setWords(*this, StudioCopy::words(StudioControl{TrayTile::lightColour(swatch_)}), false);
}

void LightSwatch::set(bool chosen, bool reduceMotion) {
    chosen_ = chosen;
    reduceMotion_ = reduceMotion;
    setCheckable(true);
    setChecked(chosen);
    update();
}

void LightSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double scale = hovering_ && !reduceMotion_ ? 1.15 : 1.0;
    const double radius = 11 * scale;
    painter.setPen(Qt::NoPen);
    painter.setBrush(trayColour(swatch_.colour));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(trayColour(StudioColours::hoverRing), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius - 0.5, radius - 0.5);
    if (chosen_) {
        painter.setPen(QPen(StudioColours::accent(), 2));
        painter.drawEllipse(centre, 13, 13);
    }
}

void LightSwatch::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LightSwatch::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---- Tray ----

StudioTrayView::StudioTrayView(StudioModel& model, StudioTrayOptions& options, bool scrolls,
                               ColourPick pickColour, QWidget* parent)
    : QWidget(parent),
      model_(model),
      options_(options),
      scrolls_(scrolls),
      pickColour_(std::move(pickColour)) {
    setFixedHeight(trayHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, trayColour(StudioColours::panel));
    setPalette(colours);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* tabBar = new QWidget(this);
    tabBar->setFixedHeight(42);
    tabBar->setObjectName(QStringLiteral("studioTrayTabs"));
    tabBar->setStyleSheet(
        QStringLiteral("#studioTrayTabs { background: %1; border-top: 1px solid %2; }")
            .arg(trayColourText(StudioColours::panel), trayColourText(StudioColours::line)));
    auto* tabRow = new QHBoxLayout(tabBar);
    tabRow->setContentsMargins(10, 8, 10, 0);
    tabRow->setSpacing(2);
    for (const StudioTab tab : allStudioTabs()) {
        auto* button = new TrayTabButton(tab, tabBar);
        connect(button, &QAbstractButton::clicked, this, [this, tab] {
            model_.setTab(tab);
            refresh();
        });
        tabRow->addWidget(button, 0, Qt::AlignBottom);
        tabs_.push_back(button);
    }
    tabRow->addStretch(1);
    column->addWidget(tabBar);

    const QString background = trayColourText(StudioColours::background);
    if (scrolls_) {
        scroller_ = new QScrollArea(this);
        scroller_->setFrameShape(QFrame::NoFrame);
        scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroller_->setWidgetResizable(false);
        scroller_->setFixedHeight(trayHeight - 42);
        scroller_->setStyleSheet(QStringLiteral("QScrollArea { background: %1; }").arg(background));
        scroller_->viewport()->setObjectName(QStringLiteral("studioTrayViewport"));
        scroller_->viewport()->setStyleSheet(
            QStringLiteral("#studioTrayViewport { background: %1; }").arg(background));
        column->addWidget(scroller_);
    } else {
        holder_ = new QWidget(this);
        holder_->setObjectName(QStringLiteral("studioTrayHolder"));
        holder_->setStyleSheet(QStringLiteral("#studioTrayHolder { background: %1; }").arg(background));
        holder_->setFixedHeight(trayHeight - 42);
        auto* fill = new QHBoxLayout(holder_);
        fill->setContentsMargins(0, 0, 0, 0);
        column->addWidget(holder_);
    }
    connect(&options_, &StudioTrayOptions::changed, this, [this] { refresh(); });
    refresh();
}

StudioTrayView::~StudioTrayView() = default;

void StudioTrayView::refresh() {
    const StudioTab tab = model_.tab();
    for (auto* button : tabs_)
        button->setChecked(button->tab() == tab);
    art_ = TrayArtContext(model_.shared_from_this(), options_);
    if (builtTab_ != tab) {
        buildContent();
        return;
    }
    for (const auto& refresher : refreshers_)
        refresher();
}

void StudioTrayView::buildContent() {
    const StudioTab tab = model_.tab();
    builtTab_ = tab;
    refreshers_.clear();
    tiles_.clear();
    sliders_.clear();
    wells_.clear();
    swatches_.clear();
    notes_.clear();
    otherFont_ = nullptr;
    fontNote_ = nullptr;
    fontNoteText_ = nullptr;
    coloursNotes_ = nullptr;
    fontList_.reset();
    if (scrolls_) {
        delete scroller_->takeWidget();
    } else if (content_ != nullptr) {
        delete content_;
    }
    content_ = new QWidget;
    // A scroll area fills its widget's background from the widget's own palette, which under the
    // window's palette alone is the desktop's light one: the tray's colour is set on the content itself.
    content_->setObjectName(QStringLiteral("studioTrayContent"));
    content_->setStyleSheet(QStringLiteral("#studioTrayContent { background: %1; }")
                                .arg(trayColourText(StudioColours::background)));
    contentRow_ = new QHBoxLayout(content_);
    contentRow_->setContentsMargins(16, 12, 16, 8);
    contentRow_->setSpacing(14);
    contentRow_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    const auto groups = StudioCopy::groups(tab);
    const auto title = [&](std::size_t index) {
        return index < groups.size() ? groups[index] : std::string();
    };
    const auto sliderView = [&](TraySlider slider, QWidget* parent) {
        auto* view = new TraySliderView(slider, model_, parent);
        sliders_.push_back(view);
        refreshers_.push_back([view] { view->refresh(); });
        return view;
    };
    const auto column = [](QWidget* parent, int spacing) {
        auto* box = new QWidget(parent);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(spacing);
        layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        return std::pair{box, layout};
    };
    const auto tilesOf = [&](StudioTab which, auto keep) {
        std::vector<TrayTile> kept;
        for (auto& tile : tabTiles(which))
            if (keep(tile))
                kept.push_back(tile);
        return kept;
    };
    const auto all = [](const TrayTile&) { return true; };

    switch (tab) {
        case StudioTab::caps: {
            contentRow_->addWidget(group(title(0), tileRow(tabTiles(tab))));
            contentRow_->addWidget(separator());
            auto [box, layout] = column(content_, 14);
            layout->addWidget(sliderView(TraySlider::corners, box));
            layout->addWidget(sliderView(TraySlider::depth, box));
            contentRow_->addWidget(group(title(1), box));
            break;
        }
        case StudioTab::colours: {
            // Twelve palettes in two rows; the three wells and the legibility notes in one column beside.
            contentRow_->addWidget(group(title(0), tileRow(tabTiles(tab), 6)));
            contentRow_->addWidget(separator());
            auto [box, layout] = column(content_, 4);
            for (const TrayWell well : {TrayWell::letters, TrayWell::modifiers, TrayWell::accent}) {
                auto* tile = new TrayWellTile(well, model_, pickColour_, TrayWellTile::Shape::line, box);
                wells_.push_back(tile);
                refreshers_.push_back([tile] { tile->refresh(); });
                layout->addWidget(tile);
            }
            layout->addSpacing(4);
            auto* notesHolder = new QWidget(box);
            auto* notesLayout = new QVBoxLayout(notesHolder);
            notesLayout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(notesHolder);
            contentRow_->addWidget(group(title(1), box));
            coloursNotes_ = notesHolder;
            const auto fillNotes = [this, notesLayout] {
                while (auto* item = notesLayout->takeAt(0)) {
                    if (auto* widget = item->widget()) {
                        notes_.erase(std::remove_if(notes_.begin(), notes_.end(),
                                                    [widget](QLabel* n) { return widget->isAncestorOf(n); }),
                                     notes_.end());
                        delete widget;
                    }
                    delete item;
                }
                const auto texts = model_.notes(StudioTab::colours);
                if (!texts.empty())
                    notesLayout->addWidget(noteLines(texts, TrayWellTile::lineWidth, 52));
                coloursNotes_->setVisible(!texts.empty());
            };
            fillNotes();
            refreshers_.push_back(fillNotes);
            break;
        }
        case StudioTab::legends: {
            // The fonts in two rows, the placements in one column, the ink's well over its size; the note of
            // a font that is not installed in a column of its own.
            contentRow_->addWidget(group(title(0), legendsFontColumn()));
            contentRow_->addWidget(separator());
            contentRow_->addWidget(
                group(title(1), tileRow(tilesOf(tab,
                                                [](const TrayTile& t) {
                                                    return std::holds_alternative<LegendPlacement>(t.value);
                                                }),
                                        1)));
            contentRow_->addWidget(separator());
            auto [ink, row] = column(content_, 12);
            auto* legendWell =
                new TrayWellTile(TrayWell::legend, model_, pickColour_, TrayWellTile::Shape::line, ink);
            wells_.push_back(legendWell);
            refreshers_.push_back([legendWell] { legendWell->refresh(); });
            row->addWidget(legendWell);
            row->addWidget(sliderView(TraySlider::legendSize, ink));
            contentRow_->addWidget(group(title(2), ink));
            contentRow_->addWidget(fontNote_, 0, Qt::AlignTop);
            break;
        }
        case StudioTab::press: {
            contentRow_->addWidget(group(title(0), tileRow(tabTiles(tab))));
            contentRow_->addWidget(separator());
            auto [box, layout] = column(content_, 12);
            layout->addWidget(sliderView(TraySlider::fadeOut, box));
            layout->addWidget(note(std::string(StudioCopy::fadeNote), false, 260));
            contentRow_->addWidget(group(title(1), box));
            break;
        }
        case StudioTab::light: {
            contentRow_->addWidget(group(title(0), tileRow(tilesOf(tab, [](const TrayTile& t) {
                                             return std::holds_alternative<BacklightMode>(t.value);
                                         }))));
            contentRow_->addWidget(separator());
            auto [box, layout] = column(content_, 12);
            layout->addWidget(lightSwatches());
            layout->addWidget(note(std::string(StudioCopy::waveNote), false, 260));
            contentRow_->addWidget(group(title(1), box));
            break;
        }
        case StudioTab::plate: {
            contentRow_->addWidget(group(title(0), tileRow(tabTiles(tab))));
            contentRow_->addWidget(separator());
            contentRow_->addWidget(group(title(1), sliderView(TraySlider::caseCorners, content_)));
            break;
        }
        case StudioTab::pill: {
            contentRow_->addWidget(group(title(0), tileRow(tabTiles(tab))));
            contentRow_->addWidget(separator());
            contentRow_->addWidget(note(std::string(StudioCopy::pillNote), false, 260), 0, Qt::AlignTop);
            break;
        }
        case StudioTab::sound: {
            auto [box, layout] = column(content_, 12);
            layout->addWidget(tileRow(tilesOf(tab, all)));
            layout->addWidget(note(model_.soundNote(), false, 520));
            contentRow_->addWidget(group(title(0), box));
            break;
        }
    }
    content_->setFixedHeight(176 + 32);
    content_->adjustSize();
    if (scrolls_) {
        scroller_->setWidget(content_);
    } else {
        content_->setParent(holder_);
        holder_->layout()->addWidget(content_);
    }
    content_->show();
}

QWidget* StudioTrayView::group(const std::string& title, QWidget* content) {
    auto* box = new QWidget(content_);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(9);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* heading = new QLabel(QString::fromStdString(title).toUpper(), box);
    QFont face = StudioWidgets::font(10.5, QFont::DemiBold);
    face.setLetterSpacing(QFont::AbsoluteSpacing, 0.63);
    heading->setFont(face);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(trayColourText(StudioColours::sub)));
    heading->setAccessibleName(QString::fromStdString(title));
    layout->addWidget(heading);
    content->setParent(box);
    layout->addWidget(content);
    layout->addStretch(1);
    return box;
}

QWidget* StudioTrayView::separator() {
    auto* line = new QWidget(content_);
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(trayColourText(StudioColours::line)));
    return line;
}

QWidget* StudioTrayView::note(const std::string& text, bool warns, int width) {
    auto* box = new QWidget(content_);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    if (warns) {
        auto* icon = new QLabel(box);
        icon->setPixmap(StudioWidgets::symbol("exclamationmark.circle", 11, trayColour(StudioColours::sub),
                                              SymbolWeight::regular, this));
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* label = trayLabel(QString::fromStdString(text), 12, QFont::Normal, StudioColours::sub, box);
    label->setWordWrap(true);
    label->setFixedWidth(width);
    row->addWidget(label);
    box->setMaximumWidth(width + (warns ? 18 : 0));
    notes_.push_back(label);
    return box;
}

QWidget* StudioTrayView::tileRow(const std::vector<TrayTile>& tiles, int columns) {
    auto* row = new QWidget(content_);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10 - 4);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    int index = 0;
    for (const TrayTile& tile : tiles) {
        auto* button = new TrayTileButton(tile, art_, row, columns > 0);
        connect(button, &QAbstractButton::clicked, this, [this, tile] {
            if (art_.pick)
                art_.pick(tile);
        });
        tiles_.push_back(button);
        refreshers_.push_back([this, button] { button->setArt(art_); });
        if (columns > 0)
            layout->addWidget(button, index / columns, index % columns, Qt::AlignTop | Qt::AlignLeft);
        else
            layout->addWidget(button, 0, index, Qt::AlignTop | Qt::AlignLeft);
        ++index;
    }
    return row;
}

QWidget* StudioTrayView::noteLines(const std::vector<std::string>& texts, int width, int height) {
    auto* box = new QWidget(content_);
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    QStringList all;
    for (const auto& text : texts)
        all << QString::fromStdString(text);
    const int lineHeight = QFontMetrics(StudioWidgets::font(12)).height();
    const int room = std::max(1, (height + 2) / (lineHeight + 2));
    for (int i = 0; i < static_cast<int>(texts.size()) && i < room; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(5);
        auto* icon = new QLabel(box);
        icon->setPixmap(StudioWidgets::symbol("exclamationmark.circle", 11, trayColour(StudioColours::sub),
                                              SymbolWeight::regular, this));
        row->addWidget(icon, 0, Qt::AlignVCenter);
        auto* label = new ElidedLabel(Qt::ElideRight, box);
        label->setFont(StudioWidgets::font(12));
        label->setInk(StudioColours::qColor(StudioColours::sub));
        // The last line that fits stands for the rest too.
        const bool more = i == room - 1 && static_cast<int>(texts.size()) > room;
        label->setFullText(all.at(i) + (more ? QStringLiteral(" \u2026") : QString()));
        label->setOwnToolTip(all.join('\n'));
        label->setAccessibleName(all.at(i));
        label->setFixedWidth(width - 16);
        row->addWidget(label);
        lines->addLayout(row);
        notes_.push_back(label);
    }
    box->setFixedWidth(width);
    return box;
}

QWidget* StudioTrayView::lightSwatches() {
    auto* grid = new QWidget(content_);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6 - 6);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    const auto named = StudioPalettes::lightSwatches();
    const std::size_t cells = named.size() + 1;
    for (std::size_t i = 0; i < cells; ++i) {
        const int row = static_cast<int>(i / 8);
        const int column = static_cast<int>(i % 8);
        if (i < named.size()) {
            auto* swatch = new LightSwatch(named[i], grid);
            const TrayTile tile = TrayTile::lightColour(named[i]);
            connect(swatch, &QAbstractButton::clicked, this, [this, tile] { model_.pick(tile); });
            swatches_.push_back(swatch);
            refreshers_.push_back(
                [this, swatch, tile] { swatch->set(model_.isChosen(tile), options_.reduceMotion()); });
            swatch->set(model_.isChosen(tile), options_.reduceMotion());
            layout->addWidget(swatch, row, column);
        } else {
            auto* well =
                new TrayWellTile(TrayWell::light, model_, pickColour_, TrayWellTile::Shape::round, grid);
            wells_.push_back(well);
            refreshers_.push_back([well] { well->refresh(); });
            layout->addWidget(well, row, column, Qt::AlignCenter);
        }
    }
    grid->setMaximumWidth(8 * 28 + 7 * 0 + 4);
    return grid;
}

QWidget* StudioTrayView::legendsFontColumn() {
    std::vector<TrayTile> fonts;
    for (auto& tile : tabTiles(StudioTab::legends))
        if (std::holds_alternative<FontChoice>(tile.value) ||
            std::holds_alternative<TrayTile::OtherFont>(tile.value))
            fonts.push_back(tile);
    QWidget* grid = tileRow(fonts, 4);
    for (auto* tile : tiles_)
        if (std::holds_alternative<TrayTile::OtherFont>(tile->tile().value))
            otherFont_ = tile;
    if (otherFont_ != nullptr) {
        // The other-font tile opens the chooser instead of picking.
        otherFont_->disconnect(this);
        connect(otherFont_, &QAbstractButton::clicked, this, [this] { openFontPicker(); });
    }
    fontNote_ = note(std::string(), true, 150);
    fontNoteText_ = notes_.back();
    const auto showNote = [this] {
        const auto text = model_.fontNote();
        fontNote_->setVisible(text.has_value());
        fontNoteText_->setText(QString::fromStdString(text.value_or(std::string())));
    };
    showNote();
    refreshers_.push_back(showNote);
    return grid;
}

FontPickerView* StudioTrayView::fontPicker() const {
    return fontPicker_.data();
}

void StudioTrayView::openFontPicker() {
    if (otherFont_ == nullptr || fontPicker() != nullptr)
        return;
    if (!fontList_) {
        std::weak_ptr<StudioModel> weak = model_.shared_from_this();
        fontList_ = std::make_shared<FontPickerModel>(
            std::shared_ptr<InstalledFonts>(model_.shared_from_this(), &model_.fonts()),
            [weak](const std::string& family) {
                if (const auto model = weak.lock())
                    model->pick(TrayTile::font(FontChoice::installed(family)));
            });
    }
    const auto& family = model_.theme().legends.family;
    fontPicker_ = new FontPickerView(fontList_, family, this);
    fontPicker_->move(otherFont_->mapToGlobal(QPoint(0, otherFont_->height())));
    fontPicker_->show();
}

}  // namespace orvanta

#include "app/studio/studio_library_view.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/studio/library_thumbnails.h"
#include "app/studio/studio_colours.h"
#include "app/studio/studio_model.h"
#include "app/studio/studio_widgets.h"
#include "core/catalogue/built_in_themes.h"
#include "core/geometry/keyboard_geometry.h"
#include "render/board/backdrops.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/scene.h"
#include "render/render_thread.h"

namespace orvanta {

namespace {

QString libraryColour(const ThemeColor& colour) {
    return StudioColours::qColor(colour).name(QColor::HexArgb);
}

QLabel* libraryHeader(std::string_view text, QWidget* parent) {
    auto* label = new QLabel(StudioWidgets::text(text).toUpper(), parent);
    QFont face = StudioWidgets::font(10.5, QFont::DemiBold);
    face.setLetterSpacing(QFont::AbsoluteSpacing, 0.63);
    label->setFont(face);
    label->setStyleSheet(QStringLiteral("color: %1; padding-left: 4px; padding-top: 4px;")
                             .arg(libraryColour(StudioColours::sub)));
    label->setAccessibleName(StudioWidgets::text(text));
    return label;
}

// The ring over a cell's picture; a child of its own so that it stays above the live picture.
class LibraryCellRing final : public QWidget {
public:
    explicit LibraryCellRing(LibraryThumbnailCell& cell) : QWidget(&cell), cell_(cell) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, LibraryThumbnailCell::pictureWidth, LibraryThumbnailCell::pictureHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto ring = cell_.ringColour();
        if (!ring)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring hugs the picture; the cell's own edge clips what would lie outside it.
        painter.setPen(QPen(*ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
    }

private:
    LibraryThumbnailCell& cell_;
};

}  // namespace

// ---- Live thumbnail ----

LiveThumbnail::LiveThumbnail(const Theme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), scene_(gfx::Scene::make()) {
    RenderOptions options;
    options.unit = Theme::referenceUnit;
    options.reduceMotion = false;
    options.increaseContrast = false;
    options.reduceTransparency = false;
    options.contentsScale = LibraryThumbnails::scale;
    options.backdrop = Backdrops::desktop;
    renderer_ = std::make_unique<KeyboardRenderer>(
        KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi), theme_,
        LibraryThumbnails::standardLegends(), options, RenderThread::current(), scene_);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

LiveThumbnail::~LiveThumbnail() = default;

void LiveThumbnail::setTheme(const Theme& theme) {
    if (theme == theme_)
        return;
    theme_ = theme;
    renderer_->apply(theme_);
    draw();
}

void LiveThumbnail::setBoard(const KeyboardGeometry& board) {
    if (board == renderer_->geometry())
        return;
    renderer_->apply(board);
    draw();
}

void LiveThumbnail::resizeEvent(QResizeEvent*) {
    draw();
}

void LiveThumbnail::draw() {
    if (width() <= 0)
        return;
    RenderOptions options = renderer_->options();
    const double perUnit = renderer_->boardSize().width() / options.unit;
    if (perUnit > 0) {
        options.unit = LibraryThumbnails::boardShare * width() / perUnit;
        options.contentsScale = std::max(devicePixelRatioF(), LibraryThumbnails::scale);
        renderer_->apply(options);
    }
    const QSizeF board = renderer_->boardSize();
    const double scale = options.contentsScale;
    picture_ = gfx::renderImage(*renderer_->layer(), board, scale);
    picture_.setDevicePixelRatio(scale);
    ++draws_;
    update();
}

void LiveThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    LibraryThumbnails::paintWall(painter, rect());
    if (picture_.isNull())
        return;
    const QSizeF board = picture_.deviceIndependentSize();
    const double x = std::round((width() - board.width()) / 2);
    const double y = std::round((height() - board.height()) / 2);
    painter.drawImage(QRectF(QPointF(x, y), board), picture_);
}

// ---- Cell ----

LibraryThumbnailCell::LibraryThumbnailCell(std::string id, QWidget* parent)
    : QAbstractButton(parent), id_(std::move(id)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    ring_ = new LibraryCellRing(*this);
}

QSize LibraryThumbnailCell::sizeHint() const {
    const int title = QFontMetrics(StudioWidgets::font(12, QFont::Medium)).height();
    return {pictureWidth, pictureHeight + 5 + title};
}

void LibraryThumbnailCell::set(const std::string& title, std::optional<QImage> image,
                               const std::optional<Theme>& live, bool selected,
                               const StudioCopy::Words& words) {
    title_ = title;
    image_ = std::move(image);
    selected_ = selected;
    if (live) {
        if (live_ == nullptr) {
            live_ = new LiveThumbnail(*live, this);
            live_->setGeometry(0, 0, pictureWidth, pictureHeight);
            live_->show();
            ring_->raise();
        } else {
            live_->setTheme(*live);
        }
    } else if (live_ != nullptr) {
        delete live_;
        live_ = nullptr;
    }
    setAccessibleName(QString::fromStdString(words.label));
    setAccessibleDescription(QString::fromStdString(words.hint));
    const QString whole = QString::fromStdString(title);
    setToolTip(QFontMetrics(StudioWidgets::font(12, QFont::Medium)).horizontalAdvance(whole) > width()
                   ? whole
                   : QString());
    setCheckable(true);
    setChecked(selected);
    ring_->update();
    update();
}

std::optional<QColor> LibraryThumbnailCell::ringColour() const {
    if (selected_)
        return StudioColours::accent();
    if (hovering_)
        return StudioColours::qColor(StudioColours::hoverRing);
    return std::nullopt;
}

void LibraryThumbnailCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture(0, 0, pictureWidth, pictureHeight);
    if (live_ == nullptr) {
        QPainterPath clip;
        clip.addRoundedRect(picture, 9, 9);
        painter.save();
        painter.setClipPath(clip);
        if (image_ && !image_->isNull())
            painter.drawImage(picture, *image_);
        else
            painter.fillRect(picture, StudioColours::qColor(StudioColours::raise));
        painter.restore();
    }
    painter.setFont(StudioWidgets::font(12, QFont::Medium));
    painter.setPen(StudioColours::qColor(StudioColours::ink));
    const QRectF titleBox(0, pictureHeight + 5, width(), height() - pictureHeight - 5);
    // Cut in the middle: an imported "Night 2" keeps the end that tells it from "Night".
    const QString shown = painter.fontMetrics().elidedText(QString::fromStdString(title_), Qt::ElideMiddle,
                                                           static_cast<int>(titleBox.width()));
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void LibraryThumbnailCell::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    ring_->update();
    QAbstractButton::enterEvent(event);
}

void LibraryThumbnailCell::leaveEvent(QEvent* event) {
    hovering_ = false;
    ring_->update();
    QAbstractButton::leaveEvent(event);
}

// ---- Column ----

StudioLibraryView::StudioLibraryView(StudioModel& model, LibraryThumbnails& thumbnails, QWidget* parent)
    : QScrollArea(parent), model_(model), thumbnails_(thumbnails) {
    setFixedWidth(columnWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // A thin scroll bar leaves the cells their full 156 points inside the 176-point column.
    setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: none; border-right: 1px solid %2; }"
                                 "QScrollBar:vertical { width: 7px; background: transparent; margin: 0; }"
                                 "QScrollBar::handle:vertical { background: %3; border-radius: 3px;"
                                 " min-height: 24px; }"
                                 "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                 "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                                 " { background: transparent; }")
                      .arg(libraryColour(StudioColours::panel), libraryColour(StudioColours::line),
                           libraryColour(StudioColours::highlight)));

    auto* content = new QWidget;
    // Named, so that the colour stays on the column and never reaches the cells drawn over it.
    content->setObjectName(QStringLiteral("studioLibraryContent"));
    content->setStyleSheet(
        QStringLiteral("#studioLibraryContent { background: %1; }").arg(libraryColour(StudioColours::panel)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 12, 2, 12);
    column->setSpacing(10);

    auto* mineHeader = new QWidget(content);
    auto* headerRow = new QHBoxLayout(mineHeader);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(libraryHeader(StudioCopy::mine, mineHeader));
    headerRow->addStretch(1);
    add_ = new QToolButton(mineHeader);
    add_->setIcon(StudioWidgets::symbol("plus", 12, StudioColours::qColor(StudioColours::sub),
                                        SymbolWeight::semibold, this));
    add_->setAutoRaise(true);
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; } QToolButton::menu-indicator { image: none; }"));
    StudioWidgets::setWords(*add_, StudioCopy::words(StudioControl{StudioControl::Plain::addTheme}), true);
    auto* addMenu = new QMenu(add_);
    addMenu->setPalette(StudioColours::palette());
    addMenu->addAction(StudioWidgets::text(StudioCopy::importThemeFile), this,
                       [this] { model_.importTheme(); });
    add_->setMenu(addMenu);
    headerRow->addWidget(add_);
    column->addWidget(mineHeader);

    empty_ = new QLabel(StudioWidgets::text(StudioCopy::mineEmpty), content);
    empty_->setWordWrap(true);
    empty_->setFont(StudioWidgets::font(12));
    empty_->setStyleSheet(
        QStringLiteral("color: %1; padding: 0 4px;").arg(libraryColour(StudioColours::sub)));
    column->addWidget(empty_);
    mineRows_ = new QVBoxLayout;
    mineRows_->setSpacing(10);
    column->addLayout(mineRows_);

    column->addSpacing(6);
    column->addWidget(libraryHeader(StudioCopy::startFrom, content));
    family_ = new QComboBox(content);
    family_->addItem(StudioWidgets::text(StudioCopy::allFamilies));
    family_->insertSeparator(1);
    for (const std::string_view name : BuiltInThemes::families)
        family_->addItem(StudioWidgets::text(name), StudioWidgets::text(name));
    StudioWidgets::setWords(*family_, StudioCopy::words(StudioControl{StudioControl::Plain::family}), false);
    family_->setFont(StudioWidgets::font(12));
    family_->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3;"
                                          " border-radius: 5px; padding: 2px 8px; }"
                                          "QComboBox QAbstractItemView { color: %1; background: %2; }")
                               .arg(libraryColour(StudioColours::ink), libraryColour(StudioColours::raise),
                                    libraryColour(StudioColours::line)));
    connect(family_, &QComboBox::activated, this, [this](int index) {
        const QVariant data = family_->itemData(index);
        model_.setStartFromFamily(data.isValid() ? std::optional(data.toString().toStdString())
                                                 : std::nullopt);
        refresh();
    });
    column->addWidget(family_);
    builtInRows_ = new QVBoxLayout;
    builtInRows_->setSpacing(10);
    column->addLayout(builtInRows_);
    column->addStretch(1);
    setWidget(content);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { reportVisibility(); });
    refresh();
}

StudioLibraryView::~StudioLibraryView() {
    for (const auto& id : inView_)
        thumbnails_.hidden(id);
}

void StudioLibraryView::refresh() {
    std::vector<std::string> mineIDs;
    for (const Theme& theme : model_.library().mine())
        mineIDs.push_back(theme.id);
    std::vector<std::string> builtInIDs;
    for (const Theme& theme : model_.startFromThemes())
        builtInIDs.push_back(theme.id);
    if (mineIDs != mineIDs_ || builtInIDs != builtInIDs_) {
        mineIDs_ = std::move(mineIDs);
        builtInIDs_ = std::move(builtInIDs);
        rebuildCells();
    }
    const auto& family = model_.startFromFamily();
    const int index = family ? family_->findData(QString::fromStdString(*family)) : 0;
    if (index >= 0 && family_->currentIndex() != index)
        family_->setCurrentIndex(index);
    updateCells();
    reportVisibility();
}

void StudioLibraryView::rebuildCells() {
    for (auto* cell : mine_)
        delete cell;
    for (auto* cell : builtIns_)
        delete cell;
    mine_.clear();
    builtIns_.clear();
    for (const auto& id : mineIDs_) {
        auto* cell = new LibraryThumbnailCell(id, widget());
        cell->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(cell, &QWidget::customContextMenuRequested, this, [this, cell](const QPoint& at) {
            auto menu = contextMenu(*cell);
            menu->exec(cell->mapToGlobal(at));
        });
        connect(cell, &QAbstractButton::clicked, this, [this, id] {
            for (const Theme& theme : model_.library().mine())
                if (theme.id == id) {
                    model_.open(theme);
                    return;
                }
        });
        mineRows_->addWidget(cell);
        mine_.push_back(cell);
    }
    for (const auto& id : builtInIDs_) {
        auto* cell = new LibraryThumbnailCell(id, widget());
        connect(cell, &QAbstractButton::clicked, this, [this, id] {
            for (const Theme& theme : model_.startFromThemes())
                if (theme.id == id) {
                    model_.start(theme);
                    return;
                }
        });
        builtInRows_->addWidget(cell);
        builtIns_.push_back(cell);
    }
    empty_->setVisible(mineIDs_.empty());
}

std::unique_ptr<QMenu> StudioLibraryView::contextMenu(const LibraryThumbnailCell& cell) {
    auto menu = std::make_unique<QMenu>();
    menu->setPalette(StudioColours::palette());
    if (std::find(mine_.begin(), mine_.end(), &cell) == mine_.end())
        return menu;
    const std::string id = cell.id();
    menu->addAction(StudioWidgets::text(StudioCopy::deleteTheme), this,
                    [this, id] { model_.deleteMine(id); });
    return menu;
}

void StudioLibraryView::updateCells() {
    const std::string draftID = model_.draft().id;
    const std::string selected = model_.selectedLibraryID();
    const auto& mine = model_.library().mine();
    for (std::size_t i = 0; i < mine_.size() && i < mine.size(); ++i) {
        const Theme& theme = mine[i];
        const bool isDraft = theme.id == draftID;
        const std::string title = isDraft ? model_.theme().name : theme.name;
        mine_[i]->set(title, isDraft ? std::nullopt : thumbnails_.image(theme),
                      isDraft ? std::optional<Theme>(model_.theme()) : std::nullopt, theme.id == selected,
                      StudioCopy::words(StudioControl{StudioControl::MineThumbnail{title}}));
        if (LiveThumbnail* live = mine_[i]->live())
            live->setBoard(thumbnails_.board());
    }
    const auto builtIns = model_.startFromThemes();
    for (std::size_t i = 0; i < builtIns_.size() && i < builtIns.size(); ++i) {
        const Theme& theme = builtIns[i];
        builtIns_[i]->set(theme.name, thumbnails_.image(theme), std::nullopt, theme.id == selected,
                          StudioCopy::words(StudioControl{StudioControl::BuiltInThumbnail{theme.name}}));
    }
}

void StudioLibraryView::reportVisibility() {
    std::set<std::string> now;
    if (isVisible() && widget() != nullptr) {
        const QRect seen(QPoint(0, verticalScrollBar()->value()), viewport()->size());
        const auto look = [&](const std::vector<LibraryThumbnailCell*>& cells) {
            for (auto* cell : cells)
                if (cell->geometry().intersects(seen) || (cell->geometry().isEmpty() && seen.isEmpty()))
                    now.insert(cell->id());
        };
        widget()->layout()->activate();
        look(mine_);
        look(builtIns_);
    }
    for (const auto& id : inView_)
        if (!now.contains(id))
            thumbnails_.hidden(id);
    for (const auto& id : now)
        if (!inView_.contains(id))
            thumbnails_.shown(id);
    inView_ = std::move(now);
}

void StudioLibraryView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    reportVisibility();
}

void StudioLibraryView::hideEvent(QHideEvent* event) {
    QScrollArea::hideEvent(event);
    reportVisibility();
}

void StudioLibraryView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    reportVisibility();
}

}  // namespace orvanta

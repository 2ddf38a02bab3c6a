#include "app/studio/studio_stage_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>
#include <utility>

#include "app/studio/studio_backgrounds.h"
#include "app/studio/studio_colours.h"
#include "app/studio/studio_copy.h"
#include "app/studio/studio_model.h"
#include "render/board/backdrops.h"
#include "render/gfx/transaction.h"

namespace orvanta {
namespace {

QString stageText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

StageRect topDown(const QRectF& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// The blurred backdrop is drawn small and scaled up: a quarter of the points is plenty for a blur this
// wide.
constexpr double blurredBackdropScale = 0.25;

// One key of the stage for assistive technologies.
class StageKeyAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    StageKeyAccessible(StudioStageView* view, std::size_t index) : view_(view), index_(index) {}

    bool isValid() const override { return view_ && index_ < view_->keyElements().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return view_->keyElements()[index_].title;
        if (kind == QAccessible::Description || kind == QAccessible::Help)
            return stageText(StudioCopy::stageKeyHint);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect frame = view_->keyElements()[index_].frame;
        return QRect(view_->mapToGlobal(frame.topLeft()), frame.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.selected = isValid() && view_->keyElements()[index_].selected;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid())
            view_->pressKeyElement(view_->keyElements()[index_].key);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<StudioStageView> view_;
    std::size_t index_;
};

// The stage as a group whose children are its widgets followed by its keys.
class StageAccessible final : public QAccessibleWidget {
public:
    explicit StageAccessible(StudioStageView* view) : QAccessibleWidget(view, QAccessible::Grouping) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + static_cast<int>(stage()->keyElements().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto key = static_cast<std::size_t>(index - widgets);
        if (key >= stage()->keyElements().size())
            return nullptr;
        while (keys_.size() <= key) {
            auto* element = new StageKeyAccessible(stage(), keys_.size());
            QAccessible::registerAccessibleInterface(element);
            keys_.push_back(element);
        }
        return keys_[key];
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t index = 0; index < keys_.size(); ++index)
            if (keys_[index] == child)
                return QAccessibleWidget::childCount() + static_cast<int>(index);
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    StudioStageView* stage() const { return static_cast<StudioStageView*>(widget()); }
    // Registered with Qt, which deletes them with the stage's interface.
    mutable std::vector<StageKeyAccessible*> keys_;
};

QAccessibleInterface* stageAccessibleFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<StudioStageView*>(object))
        return new StageAccessible(view);
    return nullptr;
}

}  // namespace

// ---- Background swatch ----

BackgroundSwatch::BackgroundSwatch(StudioBackground background, QWidget* parent)
    : QAbstractButton(parent), background_(background) {
    setFixedSize(26, 26);
    setCursor(Qt::PointingHandCursor);
    const StudioCopy::Words words = StudioCopy::words(StudioControl{background});
    setToolTip(QString::fromStdString(words.label));
    setAccessibleName(QString::fromStdString(words.label));
    setAccessibleDescription(QString::fromStdString(words.hint));
    setCheckable(false);
}

void BackgroundSwatch::setChosen(bool chosen) {
    if (std::exchange(chosen_, chosen) != chosen)
        update();
}

void BackgroundSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath clip;
    clip.addRoundedRect(r, 6, 6);
    painter.save();
    painter.setClipPath(clip);
    painter.translate(r.topLeft());
    StudioBackgrounds::drawSwatch(painter, background_, r.size());
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    if (chosen_) {
        painter.setPen(QPen(StudioColours::accent(), 2));
        painter.drawRoundedRect(r.adjusted(-1, -1, 1, 1), 7, 7);
    } else {
        painter.setPen(QPen(StudioColours::qColor(StudioColours::swatchRing), 1));
        painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
    }
}

// ---- Stage view ----

StudioStageView::StudioStageView(StudioStage& stage, std::shared_ptr<gfx::Scene> scene,
                                 StudioColourDialog& dialog, QWidget* parent)
    : QWidget(parent),
      stage_(stage),
      scene_(std::move(scene)),
      root_(std::make_shared<gfx::Layer>()),
      hint_(new QLabel(this)),
      previewOn_(new QLabel(stageText(StudioCopy::previewOn), this)),
      zones_(nullptr),
      popover_(nullptr) {
    static const bool accessibleKeys = [] {
        QAccessible::installFactory(stageAccessibleFactory);
        return true;
    }();
    (void)accessibleKeys;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Stage"));
    setAccessibleDescription(QStringLiteral("Type and the keys you press light up here."));

    // The compositor's space runs upwards from the bottom-left corner; the renderers' roots turn their
    // own trees top-down, and are placed by their bottom-left corners.
    root_->setAnchorPoint({0, 0});
    root_->setPosition({0, 0});
    root_->addChild(stage_.board().layer());
    root_->addChild(stage_.pill().layer());
    compositor_ = std::make_unique<gfx::Compositor>(scene_, root_, QSizeF(1, 1), 1);
    compositor_->setAnimationStep(DisplayPace::ofThread().period());
    timer_ = std::make_unique<DisplayPace::Client>(DisplayPace::ofThread(), [this] { frame(); });
    clock_ = std::make_unique<gfx::FrameClock>(*compositor_, *timer_);
    root_->setChangeObserver([this] { requestFrame(); });

    QFont hintFont;
    hintFont.setPointSizeF(12);
    hint_->setFont(hintFont);
    QFont previewFont;
    previewFont.setPointSizeF(11.5);
    previewOn_->setFont(previewFont);
    for (QLabel* label : {hint_, previewOn_})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint_->setText(stageText(StudioCopy::stageHint));

    for (StudioBackground background : allStudioBackgrounds()) {
        auto* swatch = new BackgroundSwatch(background, this);
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] {
            if (onBackground)
                onBackground(swatch->background());
        });
        swatches_.push_back(swatch);
    }
    zones_ = new StudioZonesView(this);
    zones_->onPick = [this](KeyGroup group) {
        if (auto studio = model.lock())
            studio->select(group);
    };
    popover_ = new ColourPopoverView(dialog, this);
    popover_->shadowView().stackUnder(popover_);

    layoutTimer_.setSingleShot(true);
    layoutTimer_.setInterval(0);
    connect(&layoutTimer_, &QTimer::timeout, this, [this] { layoutStage(); });
    background_ = StudioBackground::lightApp;
    show(StudioBackground::desktop);
}

StudioStageView::~StudioStageView() {
    root_->setChangeObserver(nullptr);
    // The renderers outlive the view's root only if the stage does; take their roots back out.
    for (const auto& child : {stage_.board().layer(), stage_.pill().layer()})
        child->removeFromParent();
}

double StudioStageView::backingScale() const {
    const double scale = devicePixelRatioF();
    return scale > 0 ? scale : 1;
}

void StudioStageView::show(StudioBackground background) {
    const bool changed = background != background_;
    background_ = background;
    zones_->show(selection_ ? selection_->group : std::nullopt, background);
    for (BackgroundSwatch* swatch : swatches_) {
        swatch->setChosen(swatch->background() == background);
        swatch->setAccessibleDescription(swatch->isChosen() ? QStringLiteral("Chosen") : QString());
    }
    styleLabels();
    if (changed)
        update();
    needsLayout();
}

void StudioStageView::styleLabels() {
    const bool light = background_ == StudioBackground::lightApp;
    auto paint = [light](QLabel* label, const ThemeColor& colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText,
                         StudioColours::qColor(light ? StudioColours::lightAppText : colour));
        label->setPalette(palette);
        if (light) {
            label->setGraphicsEffect(nullptr);
        } else if (!label->graphicsEffect()) {
            auto* shadow = new QGraphicsDropShadowEffect(label);
            shadow->setOffset(0, 1);
            shadow->setBlurRadius(2);
            shadow->setColor(StudioColours::qColor(StudioColours::textShadow));
            label->setGraphicsEffect(shadow);
        }
    };
    paint(hint_, StudioColours::stageText);
    paint(previewOn_, StudioColours::previewOnText);
}

void StudioStageView::show(const std::optional<StudioSelection>& selection) {
    if (selection == selection_)
        return;
    selection_ = selection;
    zones_->show(selection_ ? selection_->group : std::nullopt, background_);
    popover_->show(selection_);
    needsLayout();
}

void StudioStageView::needsLayout() {
    layoutTimer_.start();
}

void StudioStageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutStage();
}

void StudioStageView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ScreenChangeInternal) {
        stage_.applyContentsScale(backingScale());
        needsLayout();
    }
}

void StudioStageView::refreshBackdrop() {
    const double scale = backingScale();
    const auto key = std::make_tuple(background_, size(), scale);
    if (backdropKey_ == key)
        return;
    backdropKey_ = key;
    const QSizeF points(width(), height());
    backdrop_ = StudioBackgrounds::image(background_, points, scale).value_or(QImage());
    backdrop_.setDevicePixelRatio(scale);
    QImage small = StudioBackgrounds::image(background_, points, blurredBackdropScale).value_or(QImage());
    blurredBackdrop_ = StudioZonesView::boxBlur(small, 7);
}

void StudioStageView::layoutStage() {
    layoutTimer_.stop();
    refreshBackdrop();
    const QSizeF size(width(), height());
    const StudioStage::Layout& layout = stage_.layout(size);
    {
        gfx::TransactionScope transaction(*scene_);
        compositor_->setSize(size.isEmpty() ? QSizeF(1, 1) : size, backingScale());
        root_->setBounds(QRectF(QPointF(0, 0), size));
        auto upwards = [&size](const QRectF& rect) {
            return QPointF(rect.x(), size.height() - rect.bottom());
        };
        stage_.board().layer()->setHidden(!layout.board);
        if (layout.board)
            stage_.board().layer()->setPosition(upwards(*layout.board));
        stage_.pill().layer()->setHidden(!layout.pill);
        if (layout.pill)
            stage_.pill().layer()->setPosition(upwards(*layout.pill));
    }

    // What lies under a see-through plate: the blurred backdrop, or one opaque colour.
    plateStandIn_.reset();
    plateBlurred_ = false;
    const std::optional<ThemeColor> standIn = StudioStage::standIn(stage_.theme(), stage_.board().options());
    if (layout.board && standIn) {
        plateStandIn_ = StudioStage::plateShape(*layout.board, stage_.board().plateCorners());
        plateStandInColour_ = StudioColours::qColor(*standIn);
        plateBlurred_ = !drawsStandIns;
    }
    pillStandIn_.reset();
    pillBlurred_ = false;
    if (layout.pill && stage_.pill().palette().usesHUDMaterial &&
        !stage_.board().options().reduceTransparency) {
        const double radius = 16 * stage_.pill().scale();
        QPainterPath pill;
        pill.addRoundedRect(*layout.pill, radius, radius);
        pillStandIn_ = pill;
        pillBlurred_ = !drawsStandIns;
    }
    layOutRing(layout.board);
    placeCorners();
    zones_->setVisible(layout.board.has_value());
    hint_->setText(stageText(layout.board ? StudioCopy::stageHint : StudioCopy::stageHintPill));
    hint_->adjustSize();
    placeZones();
    placePopover(layout.board);
    buildKeyElements();
    update();
    requestFrame();
}

void StudioStageView::layOutRing(const std::optional<QRectF>& board) {
    ring_.reset();
    if (!selection_ || !board)
        return;
    if (const auto path = stage_.ringPath(selection_->keys))
        ring_ = path->translated(board->topLeft());
}

void StudioStageView::placeCorners() {
    hint_->adjustSize();
    hint_->move(14, height() - 14 - hint_->height());
    int x = width() - 36;
    for (auto swatch = swatches_.rbegin(); swatch != swatches_.rend(); ++swatch, x -= 28)
        (*swatch)->move(x, height() - 9 - 26);
    previewOn_->adjustSize();
    const int firstSwatch = swatches_.empty() ? width() : swatches_.front()->x();
    previewOn_->move(firstSwatch - 4 - previewOn_->width(), height() - 22 - previewOn_->height() / 2);
}

void StudioStageView::placeZones() {
    const int rowWidth = std::max(0, width() - 24);
    const int rowHeight = zones_->layoutRow(rowWidth);
    zones_->setGeometry(12, 12, rowWidth, rowHeight);
    zones_->showBackdrop(background_, QSizeF(width(), height()), backingScale());
    for (ZoneChip* chip : zones_->chips())
        chip->setBackdropOffset(QPointF(chip->x() + 12, chip->y() + 12));
}

void StudioStageView::placePopover(const std::optional<QRectF>& board) {
    auto hide = [this] {
        popover_->hide();
        popover_->shadowView().hide();
    };
    if (!selection_ || !board) {
        hide();
        return;
    }
    const double depth =
        stage_.theme().caps.depth * stage_.board().options().unit / StudioStage::referenceUnit;
    std::vector<QRectF> keys;
    for (KeyID key : selection_->keys)
        if (auto frame = stage_.board().capFrame(key))
            keys.push_back(QRectF(frame->x(), frame->y(), frame->width(), frame->height() + depth)
                               .translated(board->topLeft()));
    if (keys.empty()) {
        hide();
        return;
    }
    popover_->setKeyFrames(keys);
    QRectF anchor = keys.front();
    if (selection_->group && zones_->isVisible())
        for (ZoneChip* chip : zones_->chips())
            if (chip->group() == *selection_->group)
                anchor = QRectF(chip->geometry()).translated(zones_->pos());
    std::vector<StageRect> chosen;
    for (const QRectF& key : keys)
        chosen.push_back(topDown(key.adjusted(-4, -4, 4, 4)));
    std::vector<StageRect> aside;
    if (zones_->isVisible())
        for (ZoneChip* chip : zones_->chips())
            aside.push_back(topDown(QRectF(chip->geometry()).translated(zones_->pos())));
    const StageRect bounds{0, 0, static_cast<double>(width()), static_cast<double>(height())};
    const int contentHeight = popover_->contentHeight();
    std::vector<StageRect> inputs = chosen;
    inputs.insert(inputs.end(), aside.begin(), aside.end());
    inputs.push_back(topDown(anchor));
    inputs.push_back(bounds);
    inputs.push_back({0, 0, ColourPopoverView::width, static_cast<double>(contentHeight)});
    QRect frame;
    if (placed_ && placed_->first == inputs) {
        frame = placed_->second;
    } else {
        const PopoverPlacement::Placement placement =
            PopoverPlacement::place({ColourPopoverView::width, static_cast<double>(contentHeight)},
                                    topDown(anchor), chosen, bounds, aside, 10, 12, 8);
        ++placementsWorkedOut_;
        frame = QRectF(placement.frame.x, placement.frame.y, placement.frame.width, placement.frame.height)
                    .toAlignedRect();
        placed_ = std::make_pair(inputs, frame);
    }
    popover_->setGeometry(frame);
    popover_->shadowView().setGeometry(frame.adjusted(-60, -60, 60, 80));
    popover_->shadowView().show();
    popover_->QWidget::show();
    popover_->shadowView().stackUnder(popover_);
    popover_->raise();
}

void StudioStageView::buildKeyElements() {
    const auto board = stage_.layout().board;
    if (model.expired() || !board) {
        keyElements_.clear();
        keyElementsDrawn_.reset();
        return;
    }
    const KeyboardGeometry geometry = stage_.board().geometry();
    std::vector<QRect> frames;
    for (const KeyCap& cap : geometry.caps) {
        const auto frame = capFrame(cap.id);
        frames.push_back(frame ? frame->toAlignedRect() : QRect());
    }
    KeySet selected;
    if (selection_)
        for (KeyID key : selection_->keys)
            selected.insert(key);
    if (!keyElementsDrawn_ || keyElementsDrawn_->first != geometry || keyElementsDrawn_->second != frames) {
        keyElementsDrawn_ = std::make_pair(geometry, frames);
        const auto studio = model.lock();
        const LegendSet legends = studio->legends();
        keyElements_.clear();
        for (std::size_t index = 0; index < geometry.caps.size(); ++index) {
            const KeyID key = geometry.caps[index].id;
            keyElements_.push_back({key,
                                    QString::fromStdString(StudioModel::keyTitle(key, geometry, legends)),
                                    frames[index], false});
        }
    }
    for (KeyElement& element : keyElements_)
        element.selected = selected.contains(element.key);
}

void StudioStageView::pressKeyElement(KeyID key) {
    if (auto studio = model.lock())
        studio->select(key);
}

std::optional<QRectF> StudioStageView::boardFrame() const {
    return stage_.layout().board;
}

std::optional<QRectF> StudioStageView::capFrame(KeyID key) const {
    const auto board = stage_.layout().board;
    const auto frame = stage_.board().capFrame(key);
    if (!board || !frame)
        return std::nullopt;
    return frame->translated(board->topLeft());
}

std::optional<KeyID> StudioStageView::key(const QPointF& point) const {
    const auto board = stage_.layout().board;
    if (!board)
        return std::nullopt;
    return stage_.board().key(point - board->topLeft());
}

void StudioStageView::click(const QPointF& point) {
    auto studio = model.lock();
    if (!studio)
        return;
    if (const auto hit = key(point))
        studio->select(*hit);
    else
        studio->clearSelection();
}

void StudioStageView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        click(event->position());
    event->accept();
}

void StudioStageView::keyPressEvent(QKeyEvent* event) {
    // The stage's keys light from the keys the program hears everywhere, not from these: the view only
    // takes the ones it acts on, and swallows the rest so that typing to test does nothing else.
    if (event->key() == Qt::Key_Escape) {
        if (auto studio = model.lock())
            studio->clearSelection();
    } else if (event->matches(QKeySequence::Undo)) {
        if (onUndo && canUndo())
            onUndo();
    } else if (event->matches(QKeySequence::Redo) ||
               (event->key() == Qt::Key_Z &&
                event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))) {
        if (onRedo && canRedo())
            onRedo();
    } else if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        focusNextPrevChild(true);
    } else if (event->key() == Qt::Key_Backtab && (event->modifiers() & Qt::ControlModifier)) {
        focusNextPrevChild(false);
    }
    event->accept();
}

void StudioStageView::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

bool StudioStageView::focusNextPrevChild(bool next) {
    // Plain Tab is typing on the stage; only Control-Tab moves the focus on.
    return QWidget::focusNextPrevChild(next);
}

void StudioStageView::requestFrame() {
    if (frameRequested_)
        return;
    frameRequested_ = true;
    QTimer::singleShot(0, this, [this] { frame(); });
}

void StudioStageView::frameNow() {
    frame();
}

void StudioStageView::frame() {
    frameRequested_ = false;
    if (!isVisible()) {
        clock_->advance();
        compositor_->presented();
        return;
    }
    const gfx::Frame painted = clock_->tick();
    if (!painted.damage.isEmpty()) {
        const double scale = backingScale();
        for (const QRect& rect : painted.damage)
            update(QRectF(rect.x() / scale, rect.y() / scale, rect.width() / scale, rect.height() / scale)
                       .toAlignedRect()
                       .adjusted(-1, -1, 1, 1));
        ++painted_;
        ++frames_;
    }
    compositor_->presented();
    if (!painted.animating && painted_ > 0 && quiet_)
        quiet_(std::exchange(painted_, 0));
}

void StudioStageView::paintEvent(QPaintEvent* event) {
    // A paint covers every region asked for before it.
    shownFrames_ = frames_;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!backdrop_.isNull())
        painter.drawImage(QRectF(0, 0, width(), height()), backdrop_);
    else
        painter.fillRect(rect(), StudioColours::qColor(StudioColours::background));
    auto underGlass = [&](const QPainterPath& shape, bool blurred, const QColor& colour) {
        if (blurred && !blurredBackdrop_.isNull()) {
            painter.save();
            painter.setClipPath(shape, Qt::IntersectClip);
            painter.drawImage(QRectF(0, 0, width(), height()), blurredBackdrop_);
            painter.restore();
        } else {
            painter.fillPath(shape, colour);
        }
    };
    if (plateStandIn_)
        underGlass(*plateStandIn_, plateBlurred_, plateStandInColour_.value_or(QColor()));
    if (pillStandIn_)
        underGlass(*pillStandIn_, pillBlurred_, StudioColours::qColor(Backdrops::smokedStandIn));
    const QImage& picture = compositor_->image();
    if (!picture.isNull())
        painter.drawImage(QRectF(0, 0, picture.width() / backingScale(), picture.height() / backingScale()),
                          picture);
    if (ring_) {
        painter.setPen(QPen(StudioColours::accent(), StudioStage::ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(*ring_);
    }
}

}  // namespace orvanta

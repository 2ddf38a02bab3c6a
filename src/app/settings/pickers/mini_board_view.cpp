#include "app/settings/pickers/mini_board_view.h"

#include <cmath>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "app/settings/frame/settings_qt.h"
#include "core/layers/layer.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/scene.h"
#include "render/offscreen_renderer.h"

namespace orvanta {

namespace {

RenderOptions options(double unit, bool increaseContrast, double contentsScale) {
    RenderOptions made;
    made.unit = unit;
    made.reduceMotion = true;
    made.increaseContrast = increaseContrast;
    made.contentsScale = contentsScale;
    made.reduceTransparency = false;
    made.backdrop = Backdrops::desktop;
    return made;
}

}  // namespace

QSize MiniBoardView::sizeAround(const QSizeF& board, bool reservesTagRoom) {
    return {
        static_cast<int>(std::ceil(board.width() + 2 * sideMargin)),
        static_cast<int>(std::ceil(board.height() + topMargin + (reservesTagRoom ? tagRoom : topMargin)))};
}

double MiniBoardView::fittedUnit(double width, double unitsAcross, double largest) {
    if (unitsAcross <= 0)
        return largest;
    const double candidate = std::floor((width - 2 * sideMargin) / unitsAcross);
    const double unit = std::min(candidate, largest);
    return std::isnan(unit) || unit < minimumUnit ? minimumUnit : unit;
}

MiniBoardView::MiniBoardView(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                             bool increaseContrast, double unit, const std::string& label, QWidget* parent)
    : QWidget(parent),
      unit_(unit),
      increaseContrast_(increaseContrast),
      drawnTheme_(theme),
      drawnGeometry_(geometry),
      contentsScale_(screenScale()) {
    renderer_ = std::make_unique<KeyboardRenderer>(geometry, theme, legends,
                                                   options(unit_, increaseContrast_, contentsScale_),
                                                   RenderThread::current(), gfx::Scene::make());
    setAccessibleName(QString::fromStdString(label));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    redraw();
}

MiniBoardView::~MiniBoardView() = default;

void MiniBoardView::setReservesTagRoom(bool reserves) {
    if (reserves == reservesTagRoom_)
        return;
    reservesTagRoom_ = reserves;
    updateGeometry();
    QWidget::update();
}

void MiniBoardView::applyOptions() {
    renderer_->apply(options(unit_, increaseContrast_, contentsScale_));
}

void MiniBoardView::update(const FaceLabels& face, const KeySet& triggerKeys, const Theme& theme,
                           const KeyboardGeometry& geometry, const LegendSet& legends, bool increaseContrast,
                           std::optional<KeyID> selectedKey, const IconSource& icon, int iconVersion) {
    const QSize before = sizeHint();
    renderer_->apply(geometry);
    renderer_->apply(theme);
    renderer_->apply(legends);
    increaseContrast_ = increaseContrast;
    drawnTheme_ = theme;
    drawnGeometry_ = geometry;
    applyOptions();
    if (!face_ || *face_ != face || iconVersion_ != iconVersion) {
        face_ = face;
        iconVersion_ = iconVersion;
        ++faceApplications_;
        renderer_->apply(face,
                         icon ? KeyboardRenderer::IconSource(icon)
                              : KeyboardRenderer::IconSource([](const std::string&) { return QImage(); }));
    }
    if (triggerKeys != triggerKeys_) {
        triggerKeys_ = triggerKeys;
        ++triggerUpdates_;
        KeyStateSnapshot held;
        held.pressed = triggerKeys;
        renderer_->update(held);
    }
    selected_ = selectedKey;
    redraw();
    if (sizeHint() != before)
        updateGeometry();
}

void MiniBoardView::show(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                         bool increaseContrast, double unit) {
    const QSize before = sizeHint();
    unit_ = unit;
    increaseContrast_ = increaseContrast;
    drawnTheme_ = theme;
    drawnGeometry_ = geometry;
    renderer_->apply(geometry);
    renderer_->apply(theme);
    renderer_->apply(legends);
    applyOptions();
    if (face_) {
        face_.reset();
        renderer_->apply(std::nullopt, [](const std::string&) { return QImage(); });
    }
    redraw();
    if (sizeHint() != before)
        updateGeometry();
}

QSize MiniBoardView::sizeHint() const {
    return sizeAround(renderer_->boardSize(), reservesTagRoom_);
}

QPointF MiniBoardView::boardOrigin() const {
    const QSizeF board = renderer_->boardSize();
    const double x = std::round((width() - board.width()) * 0.5);
    // The board sits 8 points below the top edge when the view has its own height.
    const double y = height() - (reservesTagRoom_ ? tagRoom : topMargin) - board.height();
    return {x, y};
}

std::optional<QRectF> MiniBoardView::capFrame(KeyID key) const {
    const auto frame = renderer_->capFrame(key);
    if (!frame)
        return std::nullopt;
    return frame->translated(boardOrigin());
}

std::optional<QRectF> MiniBoardView::ringFrame() const {
    if (!selected_)
        return std::nullopt;
    const auto frame = capFrame(*selected_);
    if (!frame)
        return std::nullopt;
    return frame->adjusted(-2.5, -2.5, 2.5, 2.5);
}

void MiniBoardView::redraw() {
    const QSizeF board = renderer_->boardSize();
    const double below = reservesTagRoom_ ? tagRoom : 0;
    // Drawn as it stands once settled; the tag hangs under the board, inside the image.
    picture_ = OffscreenRenderer::image(*renderer_->layer(), QSizeF(board.width(), board.height() + below),
                                        contentsScale_, std::nullopt, 1.0);
    picture_.setDevicePixelRatio(contentsScale_);
    QWidget::update();
}

void MiniBoardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fitsLargestUnit && width() > 0) {
        const double across = drawnGeometry_.size.width + 2 * (drawnTheme_.plate.padding / 46.0);
        const double fitted = fittedUnit(width(), across, *fitsLargestUnit);
        if (fitted != unit_) {
            unit_ = fitted;
            applyOptions();
            redraw();
        }
    }
}

void MiniBoardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(boardOrigin(), picture_);
    if (const auto ring = ringFrame()) {
        QPainterPath path;
        path.addRoundedRect(*ring, 6, 6);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
}

void MiniBoardView::mousePressEvent(QMouseEvent* event) {
    const QPointF inBoard = event->position() - boardOrigin();
    const auto key = renderer_->key(inBoard);
    if (!key || !Layer::canTake(*key))
        return;
    if (onSelect)
        onSelect(*key);
}

}  // namespace orvanta

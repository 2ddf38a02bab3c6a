#include "app/overlay/board_panel.h"

#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "app/overlay/pointer_monitor_installer.h"
#include "app/overlay/screen_space.h"
#include "core/brand.h"
#include "render/gfx/transaction.h"

namespace orvanta {

namespace {

QRectF rectF(const ScreenRect& r) {
    return {r.x, r.y, r.width, r.height};
}

// The point of a 45-degree arc that lies in from the corner by this fraction of its radius.
constexpr double arcInset = 0.29289321881345254;  // 1 - 1/sqrt(2)

}  // namespace

BoardContent::BoardContent()
    : root_(std::make_shared<gfx::Layer>()),
      glass_(std::make_shared<gfx::ShapeLayer>()),
      host_(std::make_shared<gfx::Layer>()),
      ring_(std::make_shared<gfx::ShapeLayer>()),
      handle_(std::make_shared<gfx::ShapeLayer>()) {
    for (gfx::Layer* layer :
         {root_.get(), static_cast<gfx::Layer*>(glass_.get()), host_.get(),
          static_cast<gfx::Layer*>(ring_.get()), static_cast<gfx::Layer*>(handle_.get())}) {
        layer->setAnchorPoint({0, 0});
        layer->setPosition({0, 0});
    }
    glass_->setHidden(true);
    ring_->setFillColor(std::nullopt);
    ring_->setLineWidth(1.5);
    ring_->setHidden(true);
    handle_->setHidden(true);
    handle_->setFillColor(QColor(Qt::white));
    handle_->setLineWidth(1.5);
    // The handle: a rounded square of 9 points centred in its 14.
    QPainterPath square;
    const double side = 9;
    square.addRoundedRect(QRectF((handleSide - side) / 2, (handleSide - side) / 2, side, side), 2.5, 2.5);
    handle_->setPath(square);
    handle_->setBounds(QRectF(0, 0, handleSide, handleSide));
    root_->addChild(glass_);
    root_->addChild(host_);
    root_->addChild(ring_);
    root_->addChild(handle_);
}

void BoardContent::setSize(const QSizeF& size) {
    root_->setBounds(QRectF(QPointF(0, 0), size));
    host_->setBounds(QRectF(QPointF(0, 0), size));
    ring_->setBounds(QRectF(QPointF(0, 0), size));
}

std::optional<QColor> BoardContent::glassColour(PlateMaterial material) {
    switch (material) {
        case PlateMaterial::frosted:
            return QColor(236, 238, 242, 196);
        case PlateMaterial::smoked:
            return QColor(30, 32, 36, 200);
        case PlateMaterial::solid:
        case PlateMaterial::none:
            return std::nullopt;
    }
    return std::nullopt;
}

QPainterPath BoardContent::outline(const QRectF& rect, const CornerRadii& corners) {
    const double most = std::min(rect.width(), rect.height()) / 2;
    auto limit = [most](double r) { return std::clamp(r, 0.0, std::max(most, 0.0)); };
    const double tl = limit(corners.topLeft), tr = limit(corners.topRight);
    const double br = limit(corners.bottomRight), bl = limit(corners.bottomLeft);
    // y upwards: the top edge is at maxY, and the painter's angles (which assume y downwards) turn the
    // other way. Each corner is a quarter circle tangent to both edges.
    const double l = rect.left(), r = rect.right(), b = rect.top(), t = rect.bottom();
    QPainterPath path;
    path.moveTo(l + tl, t);
    path.lineTo(r - tr, t);
    path.arcTo(QRectF(r - 2 * tr, t - 2 * tr, 2 * tr, 2 * tr), 270, 90);
    path.lineTo(r, b + br);
    path.arcTo(QRectF(r - 2 * br, b, 2 * br, 2 * br), 0, 90);
    path.lineTo(l + bl, b);
    path.arcTo(QRectF(l, b, 2 * bl, 2 * bl), 90, 90);
    path.lineTo(l, t - tl);
    path.arcTo(QRectF(l, t - 2 * tl, 2 * tl, 2 * tl), 180, 90);
    path.closeSubpath();
    return path;
}

void BoardContent::layout(const ScreenRect& plate, double radius, std::optional<PlateMaterial> material,
                          const std::optional<CornerRadii>& corners, double frameWidth) {
    const std::shared_ptr<gfx::Scene> scene = root_->scene();
    std::optional<gfx::TransactionScope> transaction;
    if (scene) {
        transaction.emplace(*scene);
    }
    const CornerRadii plateCorners = corners.value_or(CornerRadii{radius, radius, radius, radius});
    const std::optional<QColor> glass = material ? glassColour(*material) : std::nullopt;
    glassMaterial_ = glass ? material : std::nullopt;
    glass_->setHidden(!glass);
    if (glass) {
        glass_->setFillColor(*glass);
        glass_->setPath(outline(rectF(plate), plateCorners));
    }

    const double w = std::max(frameWidth, 0.0) + 2;
    const ScreenRect outer{plate.x - w, plate.y - w, plate.width + 2 * w, plate.height + 2 * w};
    const CornerRadii ringCorners{w + plateCorners.topLeft, w + plateCorners.topRight,
                                  w + plateCorners.bottomRight, w + plateCorners.bottomLeft};
    ring_->setPath(outline(rectF(outer), ringCorners));

    // The handle sits on the ring's bottom-right arc at 45 degrees (before the outline limits radii).
    const double inset = ringCorners.bottomRight * arcInset;
    const ScreenPoint centre{outer.maxX() - inset, outer.minY() + inset};
    handleFrame_ = {centre.x - handleSide / 2, centre.y - handleSide / 2, handleSide, handleSide};
    handle_->setPosition({handleFrame_.x, handleFrame_.y});
}

void BoardContent::setInteracting(bool on) {
    ring_->setStrokeColor(accentColour());
    handle_->setStrokeColor(accentColour());
    ring_->setHidden(!on);
    handle_->setHidden(!on);
}

BoardPanel::BoardPanel(std::shared_ptr<gfx::Scene> scene)
    : window_(QString::fromUtf8(Brand::name.data(), qsizetype(Brand::name.size())) + " Keyboard", true) {
    window_.setProperty(overlayPanelProperty, true);
    content_.root()->setScene(scene);
    content_.pointerLocation = [] { return ScreenSpace::fromQt(QPointF(QCursor::pos())); };
    host_ = std::make_unique<LayerHost>(window_, std::move(scene), content_.root(), QSizeF(1, 1), 1.0);
    window_.onMouse = [this](QMouseEvent& event) { mouse(event); };
}

void BoardPanel::setFrame(const ScreenRect& frame) {
    if (frame.width != frame_.width || frame.height != frame_.height) {
        const double scale = window_.screen() != nullptr ? window_.screen()->devicePixelRatio() : 1.0;
        content_.setSize(QSizeF(frame.width, frame.height));
        host_->setSize(QSizeF(frame.width, frame.height), scale);
        frame_ = frame;
        // The window takes its size from the picture: show it at once so that it is moved at that size.
        host_->frame();
    }
    frame_ = frame;
    window_.setFrame(frame);
}

void BoardPanel::setOrigin(const ScreenPoint& origin) {
    setFrame({origin.x, origin.y, frame_.width, frame_.height});
}

void BoardPanel::mouse(QMouseEvent& event) {
    // The handle is in window points from the bottom left; events come from the top left.
    const QPointF p = event.position();
    const ScreenPoint point{p.x(), frame_.height - p.y()};
    switch (event.type()) {
        case QEvent::MouseButtonPress:
            if (event.button() != Qt::LeftButton) {
                return;
            }
            onHandle_ = content_.isHandleVisible() && content_.handleFrame().contains(point);
            if (onHandle_) {
                if (content_.onHandleBegan) {
                    content_.onHandleBegan(content_.pointerLocation());
                }
            } else if (content_.onMouseDown) {
                content_.onMouseDown(event);
            }
            return;
        case QEvent::MouseMove:
            if (onHandle_ && event.buttons().testFlag(Qt::LeftButton) && content_.onHandleMoved) {
                content_.onHandleMoved(content_.pointerLocation());
            }
            return;
        case QEvent::MouseButtonRelease:
            if (event.button() != Qt::LeftButton) {
                return;
            }
            if (onHandle_) {
                onHandle_ = false;
                if (content_.onHandleEnded) {
                    content_.onHandleEnded(content_.pointerLocation());
                }
            } else if (content_.onMouseUp) {
                content_.onMouseUp(event);
            }
            return;
        default:
            return;
    }
}

}  // namespace orvanta

#include "render/board/callout.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "render/board/layer_tag.h"
#include "render/gfx/transaction.h"

namespace orvanta {
namespace {

const gfx::Font& calloutFont() {
    static const gfx::Font font{QStringLiteral("Inter"), 500, 12};
    return font;
}

}  // namespace

Callout::Callout(std::shared_ptr<gfx::Scene> scene)
    : scene_(std::move(scene)),
      layer_(std::make_shared<gfx::Layer>()),
      text_(std::make_shared<gfx::TextLayer>()) {
    layer_->setScene(scene_);
    layer_->setBackgroundColor(qColor(palette().background));
    layer_->setCornerRadius(6);
    layer_->setZPosition(100);
    layer_->setShadowColor(QColor(0, 0, 0));
    layer_->setShadowOpacity(0.25);
    layer_->setShadowRadius(3);
    // Offset (0, 1) in the board's y-down space drops the shadow below the bubble.
    layer_->setShadowOffset({0, 1});
    layer_->setHidden(true);
    text_->setForegroundColor(qColor(palette().chipText));
    text_->setFont(calloutFont());
    layer_->addChild(text_);
}

void Callout::hide() {
    string_.reset();
    layer_->setHidden(true);
}

void Callout::setOpaqueOver(const std::optional<ThemeColor>& colour) {
    if (colour == opaqueOver_) {
        return;
    }
    opaqueOver_ = colour;
    gfx::TransactionScope transaction(*scene_);
    layer_->setBackgroundColor(backgroundOver(palette().background, opaqueOver_));
}

void Callout::show(const std::string& text, const QRectF& cap, const QSizeF& board, double contentsScale) {
    const auto& font = calloutFont();
    const double W = board.width();
    const double M = std::min(W, widest);
    const std::string shown = LayerTag::cut(text, font, std::max(M - 16, 0.0));
    const QString shownText = QString::fromStdString(shown);
    const gfx::LineMetrics metrics = gfx::measureLine(shownText, font);
    const double line = metrics.height();
    const double h = std::ceil(line + 8);
    const double w = std::min(std::ceil(metrics.width + 16), M);
    double y = cap.top() - 4 - h;
    if (y < 0) {
        y = cap.bottom() + 4;
    }
    double x = roundPoint(cap.center().x() - w / 2);
    x = std::min(std::max(W - w, 0.0), std::max(x, 0.0));

    string_ = text;
    layer_->setFrame({x, y, w, h});
    QPainterPath shadow;
    shadow.addRoundedRect(QRectF(0, 0, w, h), 6, 6);
    layer_->setShadowPath(shadow);
    layer_->setContentsScale(contentsScale);
    const double textX = std::max((w - metrics.width) / 2, 0.0);
    text_->setFrame({textX, (h - line) / 2, std::min(metrics.width, w), line});
    text_->setString(shownText);
    text_->setContentsScale(contentsScale);
    layer_->setHidden(false);
}

}  // namespace orvanta

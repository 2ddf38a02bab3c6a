#include "app/cheatsheets/glyph_flow.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace orvanta {

GlyphFlow::GlyphFlow(double spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

GlyphFlow::~GlyphFlow() {
    for (QLayoutItem* item : items_)
        delete item;
}

std::vector<QRectF> GlyphFlow::place(const std::vector<QSizeF>& sizes, double width, double spacing) {
    std::vector<QRectF> frames;
    frames.reserve(sizes.size());
    double x = 0;
    double y = 0;
    double lineHeight = 0;
    for (const QSizeF& size : sizes) {
        if (x > 0 && x + size.width() > width) {
            y += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        frames.emplace_back(QPointF(x, y), size);
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return frames;
}

QSizeF GlyphFlow::sizeThatFits(const std::vector<QSizeF>& sizes, std::optional<double> width,
                               double spacing) {
    const auto frames = place(sizes, width.value_or(std::numeric_limits<double>::infinity()), spacing);
    double right = 0;
    double bottom = 0;
    for (const QRectF& frame : frames) {
        right = std::max(right, frame.right());
        bottom = std::max(bottom, frame.bottom());
    }
    return {right, bottom};
}

void GlyphFlow::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

int GlyphFlow::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* GlyphFlow::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* GlyphFlow::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

std::vector<QSizeF> GlyphFlow::idealSizes() const {
    std::vector<QSizeF> sizes;
    sizes.reserve(items_.size());
    for (const QLayoutItem* item : items_)
        sizes.emplace_back(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return sizes;
}

QSize GlyphFlow::withMargins(QSizeF content) const {
    const QMargins margins = contentsMargins();
    return {static_cast<int>(std::ceil(content.width())) + margins.left() + margins.right(),
            static_cast<int>(std::ceil(content.height())) + margins.top() + margins.bottom()};
}

QSize GlyphFlow::sizeHint() const {
    return withMargins(sizeThatFits(idealSizes(), std::nullopt, spacing_));
}

QSize GlyphFlow::minimumSize() const {
    // As narrow as the widest glyph; the height follows the width through heightForWidth.
    double widest = 0;
    double tallest = 0;
    for (const QSizeF& size : idealSizes()) {
        widest = std::max(widest, size.width());
        tallest = std::max(tallest, size.height());
    }
    return withMargins({widest, tallest});
}

int GlyphFlow::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int inner = std::max(0, width - margins.left() - margins.right());
    return withMargins({0, sizeThatFits(idealSizes(), inner, spacing_).height()}).height();
}

void GlyphFlow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const auto frames = place(idealSizes(), inner.width(), spacing_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const QRectF& frame = frames[i];
        items_[i]->setGeometry(QRect(inner.x() + static_cast<int>(std::lround(frame.x())),
                                     inner.y() + static_cast<int>(std::lround(frame.y())),
                                     static_cast<int>(std::lround(frame.width())),
                                     static_cast<int>(std::lround(frame.height()))));
    }
}

}  // namespace orvanta

#include "app/studio/studio_widgets.h"

#include <QApplication>
#include <QWidget>
#include <cmath>

namespace orvanta::StudioWidgets {

QString text(std::string_view words) {
    return QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
}

QFont font(double size, QFont::Weight weight) {
    QFont face = QApplication::font();
    face.setPointSizeF(size);
    face.setWeight(weight);
    return face;
}

QPixmap symbol(std::string_view name, double pointSize, const QColor& tint, SymbolWeight weight,
               const QWidget* on) {
    const double ratio = on != nullptr ? on->devicePixelRatioF() : 1.0;
    const auto metrics = SymbolSet::metrics(name, pointSize);
    const QSizeF points = metrics ? metrics->size : QSizeF(pointSize, pointSize);
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(points.width() * ratio))),
                       std::max(1, static_cast<int>(std::ceil(points.height() * ratio))));
    QPixmap pixmap = QPixmap::fromImage(SymbolSet::image(name, pixels, tint, weight));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

void setWords(QWidget& widget, const StudioCopy::Words& words, bool withTooltip) {
    widget.setAccessibleName(QString::fromStdString(words.label));
    widget.setAccessibleDescription(QString::fromStdString(words.hint));
    if (withTooltip)
        widget.setToolTip(QString::fromStdString(words.label));
}

}  // namespace orvanta::StudioWidgets

#include "app/studio/studio_widgets.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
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

namespace orvanta {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    if (text == full_)
        return;
    full_ = text;
    updateGeometry();
    elide();
}

void ElidedLabel::setInk(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

void ElidedLabel::setOwnToolTip(const QString& tip) {
    ownTip_ = tip;
    elide();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(full_) + 2, QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::setTwoLinesIn(const QFont& font) {
    oneLine_ = this->font();
    twoLines_ = font;
    elide();
}

void ElidedLabel::elide() {
    const int width = std::max(0, contentsRect().width());
    QString shown;
    bool cut = false;
    if (twoLines_ && oneLine_ && QFontMetrics(*oneLine_).horizontalAdvance(full_) > width) {
        // As many words as fit on the first line; the rest on the second, cut there if need be.
        const QFontMetrics metrics(*twoLines_);
        const QStringList words = full_.split(QLatin1Char(' '));
        QString first;
        qsizetype taken = 0;
        for (; taken < words.size(); ++taken) {
            const QString longer = first.isEmpty() ? words[taken] : first + QLatin1Char(' ') + words[taken];
            if (metrics.horizontalAdvance(longer) > width && !first.isEmpty())
                break;
            first = longer;
        }
        const QString rest = words.mid(taken).join(QLatin1Char(' '));
        const QString second = metrics.elidedText(rest, mode_, width);
        cut = second != rest || metrics.horizontalAdvance(first) > width;
        shown = rest.isEmpty() ? first : first + QLatin1Char('\n') + second;
        if (font() != *twoLines_)
            setFont(*twoLines_);
    } else {
        if (oneLine_ && font() != *oneLine_)
            setFont(*oneLine_);
        shown = fontMetrics().elidedText(full_, mode_, width);
        cut = shown != full_;
    }
    if (shown != text())
        setText(shown);
    cut_ = cut;
    setToolTip(!ownTip_.isEmpty() ? ownTip_ : (cut ? full_ : QString()));
}

}  // namespace orvanta

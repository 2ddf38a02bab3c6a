#include "app/studio/studio_zones_view.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/studio/studio_backgrounds.h"
#include "app/studio/studio_colours.h"

namespace orvanta {
namespace {

QString zoneText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One pass of a box of `side` pixels along rows (or columns) of premultiplied pixels; reads past either end
// take the edge pixel.
void boxPass(const std::vector<std::array<int, 4>>& source, std::vector<std::array<int, 4>>& target,
             int width, int height, int side, bool alongRows) {
    const int half = side / 2;
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    auto at = [&](int line, int index) -> const std::array<int, 4>& {
        index = std::clamp(index, 0, length - 1);
        return alongRows ? source[static_cast<size_t>(line) * width + index]
                         : source[static_cast<size_t>(index) * width + line];
    };
    for (int line = 0; line < lines; ++line) {
        std::array<long, 4> sum{0, 0, 0, 0};
        for (int k = -half; k <= half; ++k)
            for (int c = 0; c < 4; ++c)
                sum[c] += at(line, k)[c];
        for (int index = 0; index < length; ++index) {
            auto& out = alongRows ? target[static_cast<size_t>(line) * width + index]
                                  : target[static_cast<size_t>(index) * width + line];
            for (int c = 0; c < 4; ++c)
                out[c] = static_cast<int>(sum[c] / side);
            const auto& leaving = at(line, index - half);
            const auto& entering = at(line, index + half + 1);
            for (int c = 0; c < 4; ++c)
                sum[c] += entering[c] - leaving[c];
        }
    }
}

}  // namespace

// ---- Chip ----

ZoneChip::ZoneChip(KeyGroup group, QWidget* parent) : QAbstractButton(parent), group_(group) {
    const QString name = zoneText(title(group));
    setText(name);
    setToolTip(name);
    setAccessibleName(name);
    setAccessibleDescription(
        QStringLiteral("Selects these keys on the board so you can colour them together."));
    setFont(chipFont());
    setCursor(Qt::PointingHandCursor);
    resize(sizeHint());
}

QFont ZoneChip::chipFont() {
    static const QFont font = [] {
        QFont chip;
        chip.setPointSizeF(12);
        chip.setWeight(QFont::Medium);
        return chip;
    }();
    return font;
}

QSize ZoneChip::sizeHint() const {
    const QFontMetricsF metrics(chipFont());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + 22)),
            static_cast<int>(std::ceil(metrics.height() + 10))};
}

void ZoneChip::setChosen(bool chosen) {
    if (std::exchange(chosen_, chosen) != chosen)
        update();
}

void ZoneChip::setBackdrop(const std::optional<QImage>& strip) {
    backdrop_ = strip;
    update();
}

void ZoneChip::setBackdropOffset(const QPointF& offset) {
    if (std::exchange(offset_, offset) != offset)
        update();
}

void ZoneChip::enterEvent(QEnterEvent*) {
    if (!std::exchange(hovering_, true))
        update();
}

void ZoneChip::leaveEvent(QEvent*) {
    if (std::exchange(hovering_, false))
        update();
}

void ZoneChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.save();
    painter.setClipPath(capsule);
    if (chosen_) {
        painter.fillRect(rect(), StudioColours::accent());
    } else {
        if (backdrop_ && !backdrop_->isNull()) {
            const double scale = backdrop_->devicePixelRatio();
            const QSizeF points(backdrop_->width() / scale, backdrop_->height() / scale);
            painter.drawImage(QRectF(-offset_, points), *backdrop_);
        }
        painter.fillRect(rect(),
                         StudioColours::qColor(hovering_ ? StudioColours::chipHover : StudioColours::chip));
    }
    painter.restore();
    painter.setPen(Qt::white);
    painter.setFont(chipFont());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(StudioColours::accent(), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), height() / 2.0 - 0.75,
                                height() / 2.0 - 0.75);
    }
}

// ---- Row ----

StudioZonesView::StudioZonesView(QWidget* parent) : QWidget(parent), title_(new QLabel(this)) {
    title_->setText(QStringLiteral("Colour a group").toUpper());
    QFont heading;
    heading.setPointSizeF(10.5);
    heading.setWeight(QFont::DemiBold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 0.63);
    title_->setFont(heading);
    title_->setAccessibleName(QString());
    for (KeyGroup group : allKeyGroups()) {
        auto* chip = new ZoneChip(group, this);
        connect(chip, &QAbstractButton::clicked, this, [this, chip] {
            if (onPick)
                onPick(chip->group());
        });
        chips_.push_back(chip);
    }
    show(std::nullopt, StudioBackground::desktop);
}

void StudioZonesView::show(std::optional<KeyGroup> chosen, StudioBackground background) {
    for (ZoneChip* chip : chips_) {
        chip->setChosen(chosen && *chosen == chip->group());
        chip->setAccessibleDescription(chip->isChosen() ? QStringLiteral("Chosen") : QString());
    }
    const bool light = background == StudioBackground::lightApp;
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, StudioColours::qColor(light ? StudioColours::zoneTitleOnLight
                                                                       : StudioColours::zoneTitle));
    title_->setPalette(palette);
    if (light) {
        title_->setGraphicsEffect(nullptr);
    } else if (!title_->graphicsEffect()) {
        auto* shadow = new QGraphicsDropShadowEffect(title_);
        shadow->setOffset(0, 1);
        shadow->setBlurRadius(2);
        shadow->setColor(StudioColours::qColor(StudioColours::textShadow));
        title_->setGraphicsEffect(shadow);
    }
    updateGeometry();
}

int StudioZonesView::layoutRow(int width) {
    title_->adjustSize();
    struct Item {
        QWidget* view;
        QSize size;
        int extra;
        QPoint at;
    };
    std::vector<Item> items{{title_, title_->size(), 2, {}}};
    for (ZoneChip* chip : chips_)
        items.push_back({chip, chip->sizeHint(), 0, {}});
    const int defaultHeight = chips_.empty() ? 24 : chips_.front()->sizeHint().height();
    std::vector<std::vector<Item*>> rows(1);
    int x = 0;
    for (Item& item : items) {
        if (x > 0 && x + item.size.width() > width) {
            rows.emplace_back();
            x = 0;
        }
        item.at.setX(x);
        rows.back().push_back(&item);
        x += item.size.width() + item.extra + 6;
    }
    int y = 0;
    for (const auto& row : rows) {
        int rowHeight = row.empty() ? defaultHeight : 0;
        for (const Item* item : row)
            rowHeight = std::max(rowHeight, item->size.height());
        for (Item* item : row)
            item->view->setGeometry(item->at.x(), y + (rowHeight - item->size.height()) / 2,
                                    item->size.width(), item->size.height());
        y += rowHeight + 6;
    }
    return std::max(y - 6, 0);
}

void StudioZonesView::showBackdrop(StudioBackground background, const QSizeF& stageSize, double scale) {
    const auto key = std::make_tuple(background, stageSize, scale);
    if (backdropKey_ == key)
        return;
    backdropKey_ = key;
    ++stripsMade_;
    const std::optional<QImage> strip =
        blurredBackground(background, stageSize,
                          QRectF(0, 0, stageSize.width(), std::min(stageSize.height(), stripHeight)), scale);
    for (ZoneChip* chip : chips_)
        chip->setBackdrop(strip);
}

std::optional<QImage> StudioZonesView::blurredBackground(StudioBackground background, const QSizeF& stageSize,
                                                         const QRectF& strip, double scale) {
    if (stageSize.width() <= 0 || stageSize.height() <= 0 || strip.width() <= 0 || strip.height() <= 0 ||
        !(scale > 0))
        return std::nullopt;
    // Real backdrop below the strip for the blur to pull from at its lower edge.
    const QRectF region = QRectF(0, 0, stageSize.width(), std::min(strip.bottom() + 36, stageSize.height()))
                              .intersected(QRectF(QPointF(0, 0), stageSize));
    const std::optional<QImage> drawn = StudioBackgrounds::image(background, stageSize, scale, region);
    if (!drawn)
        return std::nullopt;
    const int side = static_cast<int>(std::round(2 * 12 * scale)) | 1;
    QImage blurred = boxBlur(*drawn, side);
    const int width = std::max(1, static_cast<int>(std::round(strip.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::round(strip.height() * scale)));
    QImage cropped = blurred.copy(0, 0, std::min(width, blurred.width()), std::min(height, blurred.height()));
    cropped.setDevicePixelRatio(scale);
    return cropped;
}

QImage StudioZonesView::boxBlur(const QImage& image, int side) {
    if (image.isNull() || side <= 1)
        return image;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    std::vector<std::array<int, 4>> a(static_cast<size_t>(width) * height);
    std::vector<std::array<int, 4>> b(a.size());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x];
            a[static_cast<size_t>(y) * width + x] = {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)};
        }
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a, b, width, height, side, true);
        boxPass(b, a, width, height, side, false);
    }
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto& p = a[static_cast<size_t>(y) * width + x];
            row[x] = qRgba(p[0], p[1], p[2], p[3]);
        }
    }
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

}  // namespace orvanta

#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/studio/key_group.h"
#include "core/studio/studio_tray.h"

namespace orvanta {

// One chip of the row over the stage: a capsule showing the blurred backdrop behind it (or the accent
// while its group is the selection) with the group's title.
class ZoneChip final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ZoneChip(KeyGroup group, QWidget* parent = nullptr);

    KeyGroup group() const { return group_; }
    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen);
    // The blurred strip all chips share, and where this chip's top-left corner lies in it (points).
    void setBackdrop(const std::optional<QImage>& strip);
    void setBackdropOffset(const QPointF& offset);
    QPointF backdropOffset() const { return offset_; }
    bool hovering() const { return hovering_; }
    static QFont chipFont();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    KeyGroup group_;
    bool chosen_ = false;
    bool hovering_ = false;
    std::optional<QImage> backdrop_;
    QPointF offset_;
};

// The row of key-group chips at the top of the stage, with its heading.
class StudioZonesView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double stripHeight = 74;

    explicit StudioZonesView(QWidget* parent = nullptr);

    const std::vector<ZoneChip*>& chips() const { return chips_; }
    std::function<void(KeyGroup)> onPick;

    void show(std::optional<KeyGroup> chosen, StudioBackground background);
    // Lays the heading and chips out in `width` and answers the height they need.
    int layoutRow(int width);
    // Hands the chips the blurred top strip of the backdrop; made again only when an input changed.
    void showBackdrop(StudioBackground background, const QSizeF& stageSize, double scale);
    // How many strips were made (for checks of the cache).
    int stripsMade() const { return stripsMade_; }

    // The top `strip` of the stage's backdrop, blurred, at `scale` pixels a point.
    static std::optional<QImage> blurredBackground(StudioBackground background, const QSizeF& stageSize,
                                                   const QRectF& strip, double scale);
    // Three passes of a box blur of `side` pixels each way; reads beyond the image take its edge pixels,
    // whatever the kernel's size against the image's.
    static QImage boxBlur(const QImage& image, int side);

private:
    QLabel* title_;
    std::vector<ZoneChip*> chips_;
    std::optional<std::tuple<StudioBackground, QSizeF, double>> backdropKey_;
    int stripsMade_ = 0;
};

}  // namespace orvanta

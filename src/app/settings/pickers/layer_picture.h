#pragma once
#include <optional>

#include <QColor>
#include <QImage>
#include <QWidget>

namespace orvanta {

// A picture drawn by one of the overlay's own renderers, shown centred in a settings pane over an
// optional rounded backdrop. The renderers draw off screen into the image; nothing here animates.
class LayerPicture : public QWidget {
public:
    explicit LayerPicture(QWidget* parent = nullptr);

    // The image carries its device pixel ratio; its size in points is its pixel size divided by it.
    void setImage(QImage image);
    const QImage& image() const { return image_; }
    void setBackdrop(std::optional<QColor> colour) { backdrop_ = colour, update(); }
    // Where the picture's top-left corner stands in the widget.
    QPoint pictureOrigin() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    std::optional<QColor> backdrop_;
};

}  // namespace orvanta

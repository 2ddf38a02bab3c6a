#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QWidget>

#include "core/faces/face_labels.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"
#include "core/theme/theme.h"

namespace orvanta {

class KeyboardRenderer;

// A small picture of the keyboard drawn by the board's own renderer, so that it looks exactly like the
// board in the chosen theme, model and layout: a layer's faces on the caps, its trigger keys held, a ring
// around the selected key, and a click on any key a layer may take reported to the owner.
class MiniBoardView final : public QWidget {
public:
    using IconSource = std::function<QImage(const std::string& bundleID)>;

    static constexpr double sideMargin = 8;
    static constexpr double topMargin = 8;
    // Room under the board for the tag that names the layer.
    static constexpr double tagRoom = 34;
    static constexpr double minimumUnit = 12;

    // The view's size around a board of the size.
    static QSize sizeAround(const QSizeF& board, bool reservesTagRoom);
    // The unit that fits a view `width` points wide: no larger than `largest`, never under 12.
    static double fittedUnit(double width, double unitsAcross, double largest);

    MiniBoardView(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                  bool increaseContrast, double unit, const std::string& label, QWidget* parent = nullptr);
    ~MiniBoardView() override;

    // What the owner hands in on every redraw. The face is applied again only when it or the icon
    // version changed; the trigger keys only when they changed.
    void update(const FaceLabels& face, const KeySet& triggerKeys, const Theme& theme,
                const KeyboardGeometry& geometry, const LegendSet& legends, bool increaseContrast,
                std::optional<KeyID> selectedKey, const IconSource& icon, int iconVersion);
    // The plain board without a face (a preview).
    void show(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
              bool increaseContrast, double unit);

    std::function<void(KeyID)> onSelect;
    std::optional<double> fitsLargestUnit;
    void setReservesTagRoom(bool reserves);

    const KeyboardRenderer& renderer() const { return *renderer_; }
    double unit() const { return unit_; }
    std::optional<KeyID> selected() const { return selected_; }
    int faceApplications() const { return faceApplications_; }
    int triggerUpdates() const { return triggerUpdates_; }
    // Where the selection ring is drawn, in the view's coordinates; none while it is hidden.
    std::optional<QRectF> ringFrame() const;
    // Where a key's cap stands in the view's coordinates.
    std::optional<QRectF> capFrame(KeyID key) const;
    // The board's top-left corner in the view.
    QPointF boardOrigin() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyOptions();
    void redraw();

    std::unique_ptr<KeyboardRenderer> renderer_;
    std::optional<KeyID> selected_;
    std::optional<FaceLabels> face_;
    int iconVersion_ = 0;
    KeySet triggerKeys_;
    double unit_;
    bool increaseContrast_;
    bool reservesTagRoom_ = true;
    Theme drawnTheme_;
    KeyboardGeometry drawnGeometry_;
    double contentsScale_;
    QImage picture_;
    int faceApplications_ = 0;
    int triggerUpdates_ = 0;
};

}  // namespace orvanta

#pragma once
#include <set>
#include <vector>

#include "app/overlay/painted_panel.h"
#include "core/overlay/overlay_placement.h"

namespace orvanta {

// The snapping lines a dragged board or pill touches, drawn one point wide in the accent colour over
// one display's visible frame: the margin lines 12 points inside its edges and its two centre lines.
// It never takes the pointer; its owner orders it in below the dragged window and out when the drag
// ends.
class GuidePanel final : public PaintedPanel {
public:
    GuidePanel();

    // Draws exactly these lines over `frame` (global screen points); the same lines in the same frame
    // change nothing.
    void show(const std::set<SnapGuide>& guides, const ScreenRect& frame);
    // No lines; the panel keeps its frame and its place on screen.
    void clear();

    const std::set<SnapGuide>& guides() const { return guides_; }
    // The drawn lines' frames, origin at the panel's bottom left, in drawing order.
    const std::vector<ScreenRect>& lineFrames() const { return lineFrames_; }
    // The frames of `guides` on a panel of `width` × `height`, in drawing order.
    static std::vector<ScreenRect> lineFrames(const std::set<SnapGuide>& guides, double width, double height);

private:
    void draw(QPainter& painter, const QSizeF& size) override;

    std::set<SnapGuide> guides_;
    std::vector<ScreenRect> lineFrames_;
    bool shown_ = false;
};

}  // namespace orvanta

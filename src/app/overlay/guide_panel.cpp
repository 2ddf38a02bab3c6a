#include "app/overlay/guide_panel.h"

#include <QPainter>

#include "core/brand.h"

namespace orvanta {

GuidePanel::GuidePanel()
    : PaintedPanel(QString::fromUtf8(Brand::name.data(), Brand::name.size()) + " Guides", true) {}

std::vector<ScreenRect> GuidePanel::lineFrames(const std::set<SnapGuide>& guides, double w, double h) {
    // Margin lines centred 12 points in from each edge, centre lines on the middle.
    const std::pair<SnapGuide, ScreenRect> table[] = {
        {SnapGuide::left, {11.5, 0, 1, h}},           {SnapGuide::centreX, {w / 2 - 0.5, 0, 1, h}},
        {SnapGuide::right, {w - 12.5, 0, 1, h}},      {SnapGuide::bottom, {0, 11.5, w, 1}},
        {SnapGuide::centreY, {0, h / 2 - 0.5, w, 1}}, {SnapGuide::top, {0, h - 12.5, w, 1}},
    };
    std::vector<ScreenRect> out;
    for (const auto& [guide, rect] : table) {
        if (guides.contains(guide)) {
            out.push_back(rect);
        }
    }
    return out;
}

void GuidePanel::show(const std::set<SnapGuide>& guides, const ScreenRect& frame) {
    if (shown_ && this->frame() == frame && guides == guides_) {
        return;
    }
    shown_ = true;
    const bool resized = this->frame().width != frame.width || this->frame().height != frame.height;
    guides_ = guides;
    lineFrames_ = lineFrames(guides, frame.width, frame.height);
    setFrame(frame);
    // A new size has been painted by setFrame already.
    if (!resized) {
        redraw();
    }
}

void GuidePanel::clear() {
    guides_.clear();
    lineFrames_.clear();
    shown_ = false;
    redraw();
}

void GuidePanel::draw(QPainter& painter, const QSizeF& size) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ScreenRect& line : lineFrames_) {
        // The table's frames are from the bottom left; the picture is from the top left.
        painter.fillRect(QRectF(line.x, size.height() - line.y - line.height, line.width, line.height),
                         accentColour());
    }
}

}  // namespace orvanta

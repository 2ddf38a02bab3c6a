#include "render/legends/face_model.h"

namespace orvanta {

std::vector<QRectF> FaceModel::drawnFrames() const {
    std::vector<QRectF> frames;
    frames.reserve(texts.size() + symbols.size() + 1);
    for (const Text& text : texts) {
        frames.push_back(text.item.ink);
    }
    for (const LegendItem::Symbol& symbol : symbols) {
        frames.push_back(symbol.frame);
    }
    if (icon) {
        frames.push_back(icon->frame);
    }
    return frames;
}

}  // namespace orvanta

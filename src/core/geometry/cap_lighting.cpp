#include "core/geometry/cap_lighting.h"

#include "core/pill/pill_classifier.h"

namespace orvanta {

bool lightsCap(const KeyboardGeometry& geometry, const KeyEvent& event) {
    if (const auto* media = std::get_if<MediaKeyEvent>(&event)) {
        const auto carrier = appleFRowKey(media->key);
        const auto printed = PillClassifier::mediaKeys().find(media->key);
        const KeyCap* cap = carrier ? geometry.cap(*carrier) : nullptr;
        return cap && printed != PillClassifier::mediaKeys().end() && cap->fixedLabel &&
               cap->fixedLabel->symbol == printed->second.symbol;
    }
    if (std::holds_alternative<UnplacedKeyDown>(event))
        return false;
    if ((flagsOf(event) & EventFlags::ownFunctionKey) == 0)
        return true;
    const auto* down = std::get_if<KeyDown>(&event);
    const auto* up = std::get_if<KeyUp>(&event);
    const KeyCap* cap = down ? geometry.cap(down->key) : up ? geometry.cap(up->key) : nullptr;
    return cap && cap->fixedLabel && cap->fixedLabel->word == rawValue(cap->id);
}

}  // namespace orvanta

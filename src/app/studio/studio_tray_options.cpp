#include "app/studio/studio_tray_options.h"

namespace orvanta {

void StudioTrayOptions::setReduceMotion(bool value) {
    if (value == reduceMotion_)
        return;
    reduceMotion_ = value;
    Q_EMIT changed();
}

void StudioTrayOptions::setPressedStill(bool value) {
    if (value == pressedStill_)
        return;
    pressedStill_ = value;
    Q_EMIT changed();
}

}  // namespace orvanta

#include "app/studio/studio_colours.h"

#include <QGuiApplication>
#include <QPalette>

namespace orvanta::StudioColours {

QColor accent() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor qColor(const ThemeColor& colour) {
    return QColor::fromRgbF(static_cast<float>(colour.r), static_cast<float>(colour.g),
                            static_cast<float>(colour.b), static_cast<float>(colour.a));
}

}  // namespace orvanta::StudioColours

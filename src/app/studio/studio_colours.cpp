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

QPalette palette() {
    const QColor window = StudioColours::qColor(background);
    const QColor text = StudioColours::qColor(ink);
    const QColor button = StudioColours::qColor(raise);
    QPalette colours(text, button, StudioColours::qColor(raise2), StudioColours::qColor(well),
                     StudioColours::qColor(highlight), text, StudioColours::qColor(well));
    colours.setColor(QPalette::Window, window);
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::Base, StudioColours::qColor(well));
    colours.setColor(QPalette::AlternateBase, StudioColours::qColor(panel));
    colours.setColor(QPalette::ToolTipBase, StudioColours::qColor(raise2));
    colours.setColor(QPalette::ToolTipText, text);
    colours.setColor(QPalette::PlaceholderText, StudioColours::qColor(sub));
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::Button, button);
    colours.setColor(QPalette::ButtonText, text);
    colours.setColor(QPalette::BrightText, Qt::white);
    colours.setColor(QPalette::Highlight, accent());
    colours.setColor(QPalette::HighlightedText, Qt::white);
    colours.setColor(QPalette::Link, accent().lighter(130));
    const QColor dimmed = StudioColours::qColor(sub).darker(130);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(QPalette::Disabled, role, dimmed);
    colours.setColor(QPalette::Disabled, QPalette::Highlight, StudioColours::qColor(highlight));
    return colours;
}

}  // namespace orvanta::StudioColours

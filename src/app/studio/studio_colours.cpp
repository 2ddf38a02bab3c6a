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
    const QColor window = qColor(background);
    const QColor text = qColor(ink);
    const QColor button = qColor(raise);
    QPalette colours(text, button, qColor(raise2), qColor(well), qColor(highlight), text, qColor(well));
    colours.setColor(QPalette::Window, window);
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::Base, qColor(well));
    colours.setColor(QPalette::AlternateBase, qColor(panel));
    colours.setColor(QPalette::ToolTipBase, qColor(raise2));
    colours.setColor(QPalette::ToolTipText, text);
    colours.setColor(QPalette::PlaceholderText, qColor(sub));
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::Button, button);
    colours.setColor(QPalette::ButtonText, text);
    colours.setColor(QPalette::BrightText, Qt::white);
    colours.setColor(QPalette::Highlight, accent());
    colours.setColor(QPalette::HighlightedText, Qt::white);
    colours.setColor(QPalette::Link, accent().lighter(130));
    const QColor dimmed = qColor(sub).darker(130);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(QPalette::Disabled, role, dimmed);
    colours.setColor(QPalette::Disabled, QPalette::Highlight, qColor(highlight));
    return colours;
}

}  // namespace orvanta::StudioColours

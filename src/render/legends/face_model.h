#pragma once
#include <QImage>
#include <QRectF>
#include <optional>
#include <string>
#include <vector>

#include "core/theme/fill.h"
#include "core/theme/shadow.h"
#include "core/theme/theme_color.h"
#include "render/legends/legend_item.h"

namespace orvanta {

// The text colour of a face and the surface it sits on, at rest and while the key is pressed.
struct FaceColours {
    ThemeColor label;
    ThemeColor on;
    ThemeColor pressedLabel;
    ThemeColor pressedOn;
    // A shortcut label on the cheatsheet surface, rather than a text or symbol on the cap's own face.
    bool isLabel = false;

    bool operator==(const FaceColours&) const = default;
};

// What one cap draws for a face instead of its own legends.
struct FaceModel {
    struct Text {
        LegendItem::Text item;
        float opacity = 1;

        bool operator==(const Text&) const = default;
    };
    struct Icon {
        QImage image;
        QRectF frame;

        bool operator==(const Icon&) const = default;
    };

    // Painted over the cap face: the cheatsheet surface, for labels only.
    std::optional<Fill> fill;
    std::vector<Text> texts;
    std::vector<LegendItem::Symbol> symbols;
    std::optional<Icon> icon;
    FaceColours colours;
    // For the texts and symbols.
    std::optional<Shadow> glow;
    // The label's whole text when it had to be shortened, for the callout.
    std::optional<std::string> fullName;

    // The ink of every text, then every symbol's frame, then the icon's frame: what must stay on the cap.
    std::vector<QRectF> drawnFrames() const;

    bool operator==(const FaceModel&) const = default;
};

}  // namespace orvanta

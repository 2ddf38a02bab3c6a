#pragma once
#include <QPainterPath>
#include <QRectF>
#include <optional>
#include <vector>

#include "core/keys/key_id.h"
#include "core/theme/fill.h"
#include "core/theme/shadow.h"
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"
#include "render/board/key_colours.h"
#include "render/legends/legend_item.h"

namespace orvanta {

// Everything one cap draws, computed from values only: the same inputs always give the same model.
// Lengths are points; `path`, `content` and `led` are cap-local (origin at the top-left of `frame`, y down).
struct CapModel {
    KeyID id{};
    // The cap's rectangle on the board.
    QRectF frame;
    QPainterPath path;
    // Where the legends are laid out: the whole cap, or the wider upper part of an ISO Return.
    QRectF content;
    // The theme length scale.
    double scale = 1;
    double contentsScale = 1;
    // How far the cap's side reaches below its face.
    double depth = 0;
    Fill fill;
    // Both end stops of the fill fully opaque.
    bool opaque = false;
    ThemeColor side;
    std::optional<ThemeColor> ring;
    // The ring while a cheatsheet fill covers the cap.
    std::optional<ThemeColor> cheatRing;
    // A light band along the face's top edge.
    bool highlight = false;
    // Laid over the face while pressed; none for the ink-only effect.
    std::optional<Fill> pressFill;
    std::optional<Fill> cheatPressFill;
    bool sinks = false;
    std::optional<Shadow> glow;
    KeyColours colours;
    std::optional<Shadow> legendGlow;
    // The laid-out legends; their colours come from `colours`.
    std::vector<LegendItem> items;
    // The caps-lock light; only that key has one.
    std::optional<QRectF> led;
    ThemeColor ledOn;
    ThemeColor ledOff;
    // None when the backlight is off.
    std::optional<Backlight> backlight;

    bool operator==(const CapModel&) const = default;
};

}  // namespace orvanta

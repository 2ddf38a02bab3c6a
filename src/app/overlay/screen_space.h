#pragma once
#include <QPointF>
#include <QRectF>
#include <optional>
#include <string>
#include <vector>

#include "core/overlay/overlay_placement.h"
#include "core/overlay/screen_geometry.h"

class QScreen;

namespace orvanta {

// The overlay places its surfaces in global screen points with the origin at the bottom left of the
// primary display and y upwards; Qt's virtual desktop has its origin at the top left, y downwards.
// These convert between the two, where a window is moved or a pointer position read.
namespace ScreenSpace {

ScreenRect fromQt(const QRectF& rect);
QRectF toQt(const ScreenRect& rect);
ScreenPoint fromQt(const QPointF& point);
QPointF toQt(const ScreenPoint& point);

// Every connected screen, the primary one first so that it counts as the main display.
std::vector<DisplayInfo> liveDisplays();
// A name that follows a monitor when screens are reordered: its maker, model and serial number when it
// reports them, else its output's name; nothing when it has neither.
std::optional<std::string> displayID(const QScreen& screen);

}  // namespace ScreenSpace

}  // namespace orvanta

#pragma once
#include <QImage>
#include <optional>
#include <string>
#include <string_view>

#include "core/geometry/key_cap.h"
#include "core/theme/fill.h"
#include "render/board/cap_layout.h"
#include "render/board/cap_model.h"
#include "render/legends/face_model.h"

namespace orvanta {

// Lays out what one cap shows for a face: a shortcut label of at most two lines under the key's own
// legend, a short text, a symbol with or without a caption, or an application's icon. Lengths scale with
// the board's key size. Pure but for the shared font, symbol and label-fit caches.
namespace FaceLayout {

// A shortcut's name on the cheatsheet surface.
FaceModel label(std::string_view label, const KeyCap& cap, const CapModel& capModel,
                const CapLayout::Context& context);
FaceModel centredText(std::string_view text, const CapModel& capModel, const CapLayout::Context& context);
// A symbol the set lacks gives a face with neither symbol nor caption.
FaceModel centredSymbol(std::string_view name, std::optional<std::string_view> caption,
                        const CapModel& capModel, const CapLayout::Context& context);
// A null image gives a face without an icon.
FaceModel appIcon(const QImage& image, const CapModel& capModel);

// The key's own legend, shown small above a label; empty when the key prints nothing.
std::string keyLegend(const KeyCap& cap, const CapLayout::Context& context);

struct LabelColours {
    Fill fill;
    FaceColours colours;

    bool operator==(const LabelColours&) const = default;
};
LabelColours labelColours(const CapModel& capModel, const CapLayout::Context& context);

}  // namespace FaceLayout
}  // namespace orvanta

#pragma once
#include <map>
#include <optional>
#include <string>

#include "core/faces/board_face.h"
#include "core/faces/cap_face.h"
#include "core/faces/cheatsheet_settings.h"
#include "core/keys/key_id.h"
#include "core/keys/key_set.h"

namespace orvanta {

// What a layer shows on the board.
struct LayerFace {
    std::string name;
    std::map<KeyID, CapFace> caps;
    std::optional<FillMode> fill;  // none: the cheatsheet fill applies

    bool operator==(const LayerFace&) const = default;
};

// What the board draws now.
struct FaceLabels {
    BoardFace face;
    // The line shown with the face: the application and modifier set, a notice, or the layer's name.
    std::string tag;
    std::map<KeyID, CapFace> caps;     // the caps that carry a label
    FillMode fill = FillMode::dimmed;  // how every other cap is drawn
    KeySet held;                       // keys drawn as held with this face
    KeySet fnKeys;                     // keys whose shortcut on this face is sent with fn
    // A click on a cap of a cheatsheet face sends the shown modifier set even when the face is not pinned.
    bool sendsShownSet = false;

    bool operator==(const FaceLabels&) const = default;
};

}  // namespace orvanta

#include "input/xkb/keymap_in_force.h"

#include <xkbcommon/xkbcommon.h>

#include "input/xkb/xkb_layout.h"

namespace orvanta {

KeymapInForce::~KeymapInForce() {
    if (keymap_ != nullptr)
        xkb_keymap_unref(keymap_);
}

void KeymapInForce::update(xkb_keymap* keymap, uint32_t group, PhysicalStandard standard) {
    if (keymap_ != nullptr)
        xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    group_ = group;
    standard_ = standard;
    layout_.reset();
    typing_.reset();
}

const XkbLayout* KeymapInForce::layout() {
    if (!layout_ && keymap_ != nullptr) {
        layout_ =
            std::make_shared<const XkbLayout>(xkb_keymap_ref(keymap_), group_, std::string(), standard_);
        typing_ = LayoutTyping::make(layout_);
        composeKeys_ = layout_->composeKeys();
    }
    return layout_.get();
}

const KeyTyping* KeymapInForce::typing() {
    layout();
    return typing_.get();
}

KeySet KeymapInForce::composeKeys() {
    return layout() ? composeKeys_ : KeySet{};
}

}  // namespace orvanta

#include "input/xkb/keymap_in_force.h"

#include <xkbcommon/xkbcommon.h>

#include "input/xkb/xkb_layout.h"

namespace orvanta {

KeymapInForce::~KeymapInForce() {
    if (state_ != nullptr)
        xkb_state_unref(state_);
    if (keymap_ != nullptr)
        xkb_keymap_unref(keymap_);
}

void KeymapInForce::update(xkb_keymap* keymap, uint32_t group, PhysicalStandard standard) {
    if (state_ != nullptr)
        xkb_state_unref(state_);
    if (keymap_ != nullptr)
        xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = keymap_ != nullptr ? xkb_state_new(keymap_) : nullptr;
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

char32_t KeymapInForce::character(uint8_t xKeycode, bool shift, bool capsLock) const {
    if (state_ == nullptr)
        return 0;
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
    const xkb_mod_index_t capsIndex = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_CAPS);
    const auto bit = [](xkb_mod_index_t index) { return index == XKB_MOD_INVALID ? 0u : 1u << index; };
    xkb_state_update_mask(state_, shift ? bit(shiftIndex) : 0, 0, capsLock ? bit(capsIndex) : 0, 0, 0,
                          group_);
    const uint32_t c = xkb_state_key_get_utf32(state_, xKeycode);
    // Control characters are the keys' own business (Return, Tab, Escape have keys of their own).
    return c < 0x20 || c == 0x7F ? 0 : static_cast<char32_t>(c);
}

}  // namespace orvanta

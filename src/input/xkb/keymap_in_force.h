#pragma once
#include <cstdint>
#include <memory>

#include "core/geometry/physical_standard.h"
#include "core/legends/key_typing.h"

struct xkb_keymap;

namespace orvanta {

class XkbLayout;

// The keymap the X server types with at this moment, as the key listener reads it at each change, before
// it hands out the next key: a key is spelled with the keymap it arrived in. A layout loaded a moment ago
// types at once, while the legends wait until a change has settled. (Characters lent on keycodes that
// are no key of the board come and go faster than a keymap is read whole: the listener asks after those
// keycodes alone.) Main thread only.
class KeymapInForce final : public TypingInForce {
public:
    KeymapInForce() = default;
    ~KeymapInForce() override;
    KeymapInForce(const KeymapInForce&) = delete;
    KeymapInForce& operator=(const KeymapInForce&) = delete;

    // Takes over one reference to `keymap`; null when the server's keymap could not be read.
    void update(xkb_keymap* keymap, uint32_t group, PhysicalStandard standard);

    // Made on the first question after a change: a burst of changes that no key falls between costs
    // nothing, and the keys of a settled keymap are spelled with the typing made for the first of them.
    const KeyTyping* typing() override;
    KeySet composeKeys() override;
    // The board the listener names keycodes by, which others that see keycodes name them by too.
    PhysicalStandard standard() const { return standard_; }

private:
    const XkbLayout* layout();

    xkb_keymap* keymap_ = nullptr;
    uint32_t group_ = 0;
    PhysicalStandard standard_ = PhysicalStandard::ansi;
    std::shared_ptr<const XkbLayout> layout_;
    std::shared_ptr<const KeyTyping> typing_;
    KeySet composeKeys_;
};

}  // namespace orvanta

#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/physical_standard.h"
#include "core/legends/key_layout_data.h"

struct xkb_keymap;
struct xkb_compose_table;

namespace orvanta {

// The physical standard a keymap group is typed on. X never learns the keyboard's shape, so it is
// inferred, first rule that answers: the Japanese layout is JIS; a variant whose name has the word
// "iso" or "ansi" is that; a group whose key beside the left shift types, with or without Shift,
// a character no other key of the group types is ISO (the layout needs that key); else ANSI. A null
// keymap leaves only the names to go by.
PhysicalStandard physicalStandardFor(xkb_keymap* keymap, uint32_t group, std::string_view layoutCode,
                                     std::string_view variant);

// What a dead keysym prints on its own: its spacing form where Unicode has one, else its combining
// mark on a dotted circle. Empty for a keysym that is not a dead key.
std::string deadKeyMark(uint32_t keysym);
// Whether the keysym is one of the dead keys.
bool isDeadKeysym(uint32_t keysym);

// The input-source ids of every layout and variant the installed XKB data lists, in its order.
std::vector<std::string> installedLayoutIDs();

// An input-source id for a layout and variant: "xkb:de" or "xkb:de(nodeadkeys)".
std::string inputSourceID(std::string_view layout, std::string_view variant);

// One group of an XKB keymap as the legends, typing and command key maps read it. A key's base,
// shift, option and option-shift characters are what it types with no modifier, with Shift, with the
// level-three key (AltGr) and with Shift and then the level-three key, as its key type resolves them
// (the option layers are empty where the level-three key does not change the key); dead keys compose through
// the locale's compose table, with the pending keys held in the caller's dead-key state.
class XkbLayout final : public KeyLayoutData {
public:
    // Takes over one reference to `keymap`; a null keymap gives an empty layout that translates nothing.
    XkbLayout(xkb_keymap* keymap, uint32_t group, std::string id, PhysicalStandard standard);
    ~XkbLayout() override;
    XkbLayout(const XkbLayout&) = delete;
    XkbLayout& operator=(const XkbLayout&) = delete;

    // A layout by input-source id ("xkb:LAYOUT" or "xkb:LAYOUT(VARIANT)"), compiled from the installed
    // XKB data without a display; "com.apple.keylayout.US" names "xkb:us". Nothing for an id that names
    // no installed layout.
    static std::shared_ptr<const XkbLayout> fromID(std::string_view id);
    // A layout that translates nothing.
    static std::shared_ptr<const XkbLayout> empty();

    std::span<const uint8_t> data() const override;
    std::string_view name() const override { return name_; }
    // The classic keyboard type codes 40, 41 and 42 for ANSI, ISO and JIS.
    uint32_t keyboardType() const override;
    bool isASCIICapable() const override { return asciiCapable_; }
    bool rightAltIsLevelThree() const override;
    KeySet composeKeys() const override;
    std::optional<KeypadLevel> keypadLevel(uint16_t keyCode, bool shift, bool numLock) const override;
    bool isComposeSequence(uint32_t deadKeyState) const override;
    std::expected<std::string, KeyTranslationError> translate(const KeyTranslationRequest& request,
                                                              uint32_t& deadKeyState) const override;

    std::string_view id() const { return id_; }
    PhysicalStandard physicalStandard() const { return standard_; }
    uint32_t group() const { return group_; }
    xkb_keymap* keymap() const { return keymap_; }

    // The keysym a key types in this layout's group while Shift, then the level-three key, are held
    // and the caps lock is on, as given; 0 for none, and 0 with `levelThree` when the level-three
    // key leaves the key as it is.
    uint32_t keysym(uint8_t xKeycode, bool shift, bool levelThree, bool capsLock = false) const;

private:
    uint32_t keysymFor(uint16_t keyCode, uint32_t modifierState) const;
    std::expected<std::string, KeyTranslationError> compose(uint32_t keysym, uint32_t& deadKeyState) const;
    uint32_t internSequence(std::vector<uint32_t> sequence) const;

    xkb_keymap* keymap_ = nullptr;
    uint32_t group_ = 0;
    std::string id_;
    std::string name_;
    std::string data_;
    PhysicalStandard standard_ = PhysicalStandard::ansi;
    bool asciiCapable_ = false;
    uint32_t shiftMask_ = 0;
    uint32_t lockMask_ = 0;
    uint32_t numLockMask_ = 0;
    uint32_t shiftKeycode_ = 0;
    uint32_t levelThreeKeycode_ = 0;

    // Compose table and the pending dead-key sequences behind dead-key states (state n is entry n-1).
    mutable std::mutex composeMutex_;
    mutable xkb_compose_table* composeTable_ = nullptr;
    mutable bool composeTableTried_ = false;
    mutable std::vector<std::vector<uint32_t>> sequences_;
};

}  // namespace orvanta

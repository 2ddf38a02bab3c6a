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
// inferred: Japanese layouts are JIS; layouts sold mostly on ANSI-shaped keyboards are ANSI; every other
// layout that gives the ISO key beside the left shift something to type is ISO, else ANSI.
PhysicalStandard physicalStandardFor(std::string_view layoutCode, bool hasISOKey);

// An input-source id for a layout and variant: "xkb:de" or "xkb:de(nodeadkeys)".
std::string inputSourceID(std::string_view layout, std::string_view variant);

// One group of an XKB keymap as the legends, typing and command key maps read it. Levels 1 to 4 of a
// key are its base, shift, option and option-shift characters; dead keys compose through the
// locale's compose table, with the pending keys held in the caller's dead-key state.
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
    std::expected<std::string, KeyTranslationError> translate(const KeyTranslationRequest& request,
                                                              uint32_t& deadKeyState) const override;

    std::string_view id() const { return id_; }
    PhysicalStandard physicalStandard() const { return standard_; }
    uint32_t group() const { return group_; }
    xkb_keymap* keymap() const { return keymap_; }

    // The keysym a key gives at a level (0-based) of this layout's group; 0 for none.
    uint32_t keysym(uint8_t xKeycode, uint32_t level) const;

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

    // Compose table and the pending dead-key sequences behind dead-key states (state n is entry n-1).
    mutable std::mutex composeMutex_;
    mutable xkb_compose_table* composeTable_ = nullptr;
    mutable bool composeTableTried_ = false;
    mutable std::vector<std::vector<uint32_t>> sequences_;
};

}  // namespace orvanta

#include "core/geometry/apple_full_size_layouts.h"

#include "core/geometry/geometry_builder.h"

namespace orvanta::AppleFullSizeLayouts {
namespace {

using namespace GeometryBuilder;

void append(std::vector<KeyCap>& into, std::vector<KeyCap> caps) {
    into.insert(into.end(), std::make_move_iterator(caps.begin()), std::make_move_iterator(caps.end()));
}

std::vector<Slot> functionKeys(KeyID first, KeyID last, double width) {
    std::vector<Slot> slots;
    for (std::size_t i = ordinal(first); i <= ordinal(last); ++i) {
        slots.push_back(KeySlot{static_cast<KeyID>(i), width, CapRole::function});
    }
    return slots;
}

}  // namespace

const std::vector<KeyCap>& functionRow() {
    static const std::vector<KeyCap> caps = [] {
        using enum KeyID;
        // Twelve keys share the 13 units after escape so that F12 ends flush with the main block.
        std::vector<Slot> main{KeySlot{escape, 1.5, CapRole::accent}};
        for (const Slot& slot : functionKeys(f1, f12, 13.0 / 12.0))
            main.push_back(slot);
        std::vector<KeyCap> all = row(functionRowY, functionRowHeight, 0, main);
        append(all, row(functionRowY, functionRowHeight, 15, functionKeys(f13, f15, 1)));
        append(all, row(functionRowY, functionRowHeight, 18.5, functionKeys(f16, f19, 1)));
        return all;
    }();
    return caps;
}

std::vector<KeyCap> bottomRow(PhysicalStandard standard) {
    using enum KeyID;
    const CapRole modifier = CapRole::modifier;
    std::vector<Slot> slots{KeySlot{controlLeft, 1.5, modifier}, KeySlot{altLeft, 1.25, modifier},
                            KeySlot{metaLeft, 1.5, modifier}};
    if (standard == PhysicalStandard::jis) {
        slots.insert(slots.end(), {KeySlot{lang2Eisu, 1.25, modifier}, KeySlot{space, 3.5, CapRole::space},
                                   KeySlot{lang1Kana, 1.25, modifier}});
    } else {
        slots.push_back(KeySlot{space, 6, CapRole::space});
    }
    slots.insert(slots.end(), {KeySlot{metaRight, 1.5, modifier}, KeySlot{altRight, 1.25, modifier},
                               KeySlot{controlRight, 1.5, modifier}});
    return row(bottomRowY, rowHeight, 0, slots);
}

std::vector<KeyCap> numpad(PhysicalStandard standard) {
    using enum KeyID;
    const double x = 18.5;
    auto key = [](KeyID id, double width = 1) -> Slot { return KeySlot{id, width, CapRole::alpha}; };
    std::vector<KeyCap> caps = row(numberRowY, rowHeight, x,
                                   {KeySlot{numpadClear, 1, CapRole::modifier}, key(numpadEqual),
                                    key(numpadDivide), key(numpadMultiply)});
    append(caps, row(topRowY, rowHeight, x, {key(numpad7), key(numpad8), key(numpad9), key(numpadSubtract)}));
    append(caps, row(homeRowY, rowHeight, x, {key(numpad4), key(numpad5), key(numpad6), key(numpadAdd)}));
    append(caps, row(shiftRowY, rowHeight, x, {key(numpad1), key(numpad2), key(numpad3)}));
    append(caps, row(shiftRowY, 2 * rowHeight, x + 3, {KeySlot{numpadEnter, 1, CapRole::modifier}}));
    if (standard == PhysicalStandard::jis) {
        append(caps, row(bottomRowY, rowHeight, x, {key(numpad0), key(numpadComma), key(numpadDecimal)}));
    } else {
        append(caps, row(bottomRowY, rowHeight, x, {key(numpad0, 2), key(numpadDecimal)}));
    }
    return caps;
}

KeyboardGeometry make(PhysicalStandard standard) {
    std::vector<KeyCap> caps = functionRow();
    append(caps, alphaRows(standard, 0));
    append(caps, bottomRow(standard));
    append(caps, navigationBlock(15, KeyID::fn));
    append(caps, numpad(standard));
    return KeyboardGeometry{KeyboardModel::magicKeyboardNumeric, standard, std::move(caps), size};
}

}  // namespace orvanta::AppleFullSizeLayouts

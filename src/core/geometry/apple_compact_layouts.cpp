#include "core/geometry/apple_compact_layouts.h"

#include "core/geometry/geometry_builder.h"

namespace orvanta::AppleCompactLayouts {
namespace {

using namespace GeometryBuilder;

void append(std::vector<KeyCap>& into, std::vector<KeyCap> caps) {
    into.insert(into.end(), std::make_move_iterator(caps.begin()), std::make_move_iterator(caps.end()));
}

std::vector<KeyCap> bottomRow(PhysicalStandard standard) {
    using enum KeyID;
    const CapRole modifier = CapRole::modifier;
    std::vector<Slot> slots{KeySlot{fn, 1, modifier}, KeySlot{controlLeft, 1, modifier},
                            KeySlot{altLeft, 1, modifier}, KeySlot{metaLeft, 1.25, modifier}};
    if (standard == PhysicalStandard::jis) {
        slots.insert(slots.end(), {KeySlot{lang2Eisu, 1.25, modifier}, KeySlot{space, 3.5, CapRole::space},
                                   KeySlot{lang1Kana, 1.25, modifier}, KeySlot{metaRight, 1.25, modifier}});
    } else {
        slots.insert(slots.end(), {KeySlot{space, 5, CapRole::space}, KeySlot{metaRight, 1.25, modifier},
                                   KeySlot{altRight, 1, modifier}});
    }
    return row(bottomRowY, rowHeight, 0, slots);
}

}  // namespace

std::vector<KeyCap> fRow(KeyID trailing) {
    std::vector<Slot> slots{KeySlot{KeyID::escape, 1.5, CapRole::accent}};
    for (std::size_t i = ordinal(KeyID::f1); i <= ordinal(KeyID::f12); ++i) {
        slots.push_back(KeySlot{static_cast<KeyID>(i), 1, CapRole::function});
    }
    const CapRole trailingRole = kind(trailing) == KeyKind::function ? CapRole::function : CapRole::modifier;
    slots.push_back(KeySlot{trailing, 1, trailingRole});
    return row(functionRowY, functionRowHeight, 0, slots);
}

const std::vector<KeyCap>& arrows() {
    static const std::vector<KeyCap> caps = [] {
        using enum KeyID;
        const double halfHeight = 0.5;
        auto slot = [](KeyID key) -> Slot { return KeySlot{key, 1, CapRole::arrow}; };
        std::vector<KeyCap> all = row(bottomRowY, halfHeight, 12.5, {slot(arrowUp)});
        append(all, row(bottomRowY + halfHeight, halfHeight, 11.5,
                        {slot(arrowLeft), slot(arrowDown), slot(arrowRight)}));
        return all;
    }();
    return caps;
}

KeyboardGeometry make(KeyboardModel model, PhysicalStandard standard) {
    // PC keyboards end the function row with Delete, where the pictured laptop has a key X never reports.
    std::vector<KeyCap> caps = fRow(KeyID::forwardDelete);
    append(caps, alphaRows(standard, 0));
    append(caps, bottomRow(standard));
    append(caps, arrows());
    return KeyboardGeometry{model, standard, std::move(caps), size};
}

}  // namespace orvanta::AppleCompactLayouts

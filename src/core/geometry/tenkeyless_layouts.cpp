#include "core/geometry/tenkeyless_layouts.h"

#include <string>

#include "core/geometry/geometry_builder.h"

namespace orvanta::TenkeylessLayouts {
namespace {

using namespace GeometryBuilder;

void append(std::vector<KeyCap>& into, std::vector<KeyCap> caps) {
    into.insert(into.end(), std::make_move_iterator(caps.begin()), std::make_move_iterator(caps.end()));
}

void appendFunctionKeys(std::vector<Slot>& slots, KeyID first, KeyID last) {
    for (std::size_t i = ordinal(first); i <= ordinal(last); ++i) {
        slots.push_back(KeySlot{static_cast<KeyID>(i), 1, CapRole::function});
    }
}

std::vector<KeyCap> bottomRow(PhysicalStandard standard) {
    using enum KeyID;
    const CapRole modifier = CapRole::modifier;
    std::vector<Slot> slots{KeySlot{controlLeft, 1.25, modifier}, KeySlot{altLeft, 1.25, modifier},
                            KeySlot{metaLeft, 1.25, modifier}};
    if (standard == PhysicalStandard::jis) {
        slots.insert(slots.end(), {KeySlot{lang2Eisu, 1.25, modifier}, KeySlot{space, 4.75, CapRole::space},
                                   KeySlot{lang1Kana, 1.25, modifier}, KeySlot{metaRight, 1.25, modifier},
                                   KeySlot{fn, 1.25, modifier}, KeySlot{controlRight, 1.5, modifier}});
    } else {
        slots.insert(slots.end(), {KeySlot{space, 6.25, CapRole::space}, KeySlot{metaRight, 1.25, modifier},
                                   KeySlot{altRight, 1.25, modifier}, KeySlot{fn, 1.25, modifier},
                                   KeySlot{controlRight, 1.25, modifier}});
    }
    return row(bottomRowY, rowHeight, 0, slots);
}

}  // namespace

std::vector<KeyCap> plainFunctionLabels(std::vector<KeyCap> caps) {
    for (KeyCap& cap : caps) {
        if (kind(cap.id) == KeyKind::function) {
            cap.fixedLabel = KeyLabel{std::nullopt, std::string(rawValue(cap.id)), std::nullopt};
        }
    }
    return caps;
}

const std::vector<KeyCap>& functionRow() {
    static const std::vector<KeyCap> caps = [] {
        using enum KeyID;
        std::vector<Slot> main{KeySlot{escape, 1, CapRole::accent}, GapSlot{1}};
        appendFunctionKeys(main, f1, f4);
        main.push_back(GapSlot{0.5});
        appendFunctionKeys(main, f5, f8);
        main.push_back(GapSlot{0.5});
        appendFunctionKeys(main, f9, f12);
        std::vector<Slot> extended;
        appendFunctionKeys(extended, f13, f15);
        std::vector<KeyCap> all = row(functionRowY, functionRowHeight, 0, main);
        append(all, row(functionRowY, functionRowHeight, 15.25, extended));
        return plainFunctionLabels(std::move(all));
    }();
    return caps;
}

KeyboardGeometry make(PhysicalStandard standard) {
    std::vector<KeyCap> caps = functionRow();
    append(caps, alphaRows(standard, 0.5));
    append(caps, bottomRow(standard));
    append(caps, navigationBlock(15.25, KeyID::help));
    return KeyboardGeometry{KeyboardModel::tenkeyless, standard, std::move(caps), size};
}

}  // namespace orvanta::TenkeylessLayouts

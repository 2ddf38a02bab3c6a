#include "core/geometry/pc_layouts.h"

#include <string>

#include "core/geometry/geometry_builder.h"

namespace orvanta::PCLayouts {
namespace {

using namespace GeometryBuilder;

void append(std::vector<KeyCap>& into, std::vector<KeyCap> caps) {
    into.insert(into.end(), std::make_move_iterator(caps.begin()), std::make_move_iterator(caps.end()));
}

Slot key(KeyID id, double width, CapRole role) {
    return KeySlot{id, width, role};
}

void appendFunctionKeys(std::vector<Slot>& slots, KeyID first, KeyID last, double width) {
    for (std::size_t i = ordinal(first); i <= ordinal(last); ++i)
        slots.push_back(KeySlot{static_cast<KeyID>(i), width, CapRole::function});
}

// Escape, a gap, F1 to F12 in groups of four: the row of every desktop PC keyboard.
std::vector<KeyCap> desktopFunctionRow() {
    using enum KeyID;
    std::vector<Slot> slots{key(escape, 1, CapRole::accent), GapSlot{1}};
    appendFunctionKeys(slots, f1, f4, 1);
    slots.push_back(GapSlot{0.5});
    appendFunctionKeys(slots, f5, f8, 1);
    slots.push_back(GapSlot{0.5});
    appendFunctionKeys(slots, f9, f12, 1);
    std::vector<KeyCap> caps = row(functionRowY, functionRowHeight, 0, slots);
    // Print Screen, Scroll Lock and Pause over the navigation block.
    std::vector<Slot> system;
    appendFunctionKeys(system, f13, f15, 1);
    append(caps, row(functionRowY, functionRowHeight, 15.25, system));
    return caps;
}

// The four alphanumeric rows of a 15-unit main block. A JIS PC board has the Hankaku/Zenkaku key left of
// 1 and a one-unit backspace after the yen key, where the builder's JIS rows start with 1.
std::vector<KeyCap> mainBlock(PhysicalStandard standard) {
    std::vector<KeyCap> caps = alphaRows(standard, 0.5);
    if (standard != PhysicalStandard::jis)
        return caps;
    std::vector<KeyCap> shifted;
    for (KeyCap& cap : caps) {
        if (bounds(cap.shape).y != numberRowY) {
            shifted.push_back(std::move(cap));
            continue;
        }
        auto& rect = std::get<RectShape>(cap.shape).rect;
        if (cap.id == KeyID::digit1) {
            // The top-left key types nothing printable on Japanese layouts; its cap prints its name.
            shifted.push_back(KeyCap{KeyID::backquote, RectShape{UnitRect{0, numberRowY, 1, rowHeight}},
                                     CapRole::alpha, KeyLabel{std::nullopt, "半角/全角", std::nullopt}});
        }
        rect.x += 1;
        if (cap.id == KeyID::backspace)
            rect.width = 1;
        shifted.push_back(std::move(cap));
    }
    return shifted;
}

std::vector<KeyCap> desktopBottomRow(PhysicalStandard standard) {
    using enum KeyID;
    const CapRole modifier = CapRole::modifier;
    std::vector<Slot> slots;
    if (standard == PhysicalStandard::jis) {
        slots = {
            key(controlLeft, 1.25, modifier), key(metaLeft, 1, modifier),       key(altLeft, 1.25, modifier),
            key(lang2Eisu, 1, modifier),      key(space, 4.25, CapRole::space), key(lang1Kana, 1, modifier),
            key(kanaMode, 1, modifier),       key(altRight, 1.25, modifier),    key(metaRight, 1, modifier),
            key(lockKey, 1, modifier),        key(controlRight, 1, modifier)};
    } else {
        slots = {key(controlLeft, 1.25, modifier), key(metaLeft, 1.25, modifier),
                 key(altLeft, 1.25, modifier),     key(space, 6.25, CapRole::space),
                 key(altRight, 1.25, modifier),    key(metaRight, 1.25, modifier),
                 key(lockKey, 1.25, modifier),     key(controlRight, 1.25, modifier)};
    }
    return row(bottomRowY, rowHeight, 0, slots);
}

// Num Lock, divide, multiply, subtract; 7 8 9 and a tall add; 4 5 6; 1 2 3 and a tall enter; a wide 0
// and the decimal key.
std::vector<KeyCap> numpad(double x) {
    using enum KeyID;
    auto digit = [](KeyID id, double width = 1) -> Slot { return KeySlot{id, width, CapRole::alpha}; };
    std::vector<KeyCap> caps = row(numberRowY, rowHeight, x,
                                   {key(numpadClear, 1, CapRole::modifier), digit(numpadDivide),
                                    digit(numpadMultiply), digit(numpadSubtract)});
    append(caps, row(topRowY, rowHeight, x, {digit(numpad7), digit(numpad8), digit(numpad9)}));
    append(caps, row(topRowY, 2 * rowHeight, x + 3, {digit(numpadAdd)}));
    append(caps, row(homeRowY, rowHeight, x, {digit(numpad4), digit(numpad5), digit(numpad6)}));
    append(caps, row(shiftRowY, rowHeight, x, {digit(numpad1), digit(numpad2), digit(numpad3)}));
    append(caps, row(shiftRowY, 2 * rowHeight, x + 3, {key(numpadEnter, 1, CapRole::modifier)}));
    append(caps, row(bottomRowY, rowHeight, x, {digit(numpad0, 2), digit(numpadDecimal)}));
    return caps;
}

KeyboardGeometry desktop(KeyboardModel model, PhysicalStandard standard) {
    std::vector<KeyCap> caps = desktopFunctionRow();
    append(caps, mainBlock(standard));
    append(caps, desktopBottomRow(standard));
    append(caps, navigationBlock(15.25, KeyID::help));
    if (model == KeyboardModel::pcFullSize) {
        append(caps, numpad(18.5));
        return KeyboardGeometry{model, standard, std::move(caps), fullSize};
    }
    return KeyboardGeometry{model, standard, std::move(caps), tenkeylessSize};
}

// Escape, F1 to F12, Home, End, Insert and Delete share the short top row.
std::vector<KeyCap> laptopFunctionRow() {
    using enum KeyID;
    const std::vector<KeyID> trailing{home, end, help, forwardDelete};
    const double width = laptopSize.width / 17;
    std::vector<Slot> slots{key(escape, width, CapRole::accent)};
    appendFunctionKeys(slots, f1, f12, width);
    for (KeyID id : trailing)
        slots.push_back(key(id, width, CapRole::modifier));
    return row(functionRowY, functionRowHeight, 0, slots);
}

std::vector<KeyCap> laptopBottomRow(PhysicalStandard standard) {
    using enum KeyID;
    const CapRole modifier = CapRole::modifier;
    std::vector<Slot> slots{key(controlLeft, 1, modifier), key(fn, 1, modifier), key(metaLeft, 1, modifier),
                            key(altLeft, 1, modifier)};
    if (standard == PhysicalStandard::jis) {
        slots.insert(slots.end(), {key(lang2Eisu, 1, modifier), key(space, 2, CapRole::space),
                                   key(lang1Kana, 1, modifier), key(kanaMode, 1, modifier)});
    } else {
        slots.push_back(key(space, 5, CapRole::space));
    }
    slots.insert(slots.end(), {key(altRight, 1, modifier), key(f13, 1, CapRole::function),
                               key(controlRight, 1, modifier)});
    return row(bottomRowY, rowHeight, 0, slots);
}

// Inverted-T arrows in half height at the right of the bottom row, Page Up and Page Down above the
// left and right arrows.
std::vector<KeyCap> laptopArrows() {
    using enum KeyID;
    const double half = 0.5;
    std::vector<KeyCap> caps = row(bottomRowY, half, 12,
                                   {key(pageUp, 1, CapRole::modifier), key(arrowUp, 1, CapRole::arrow),
                                    key(pageDown, 1, CapRole::modifier)});
    append(caps, row(bottomRowY + half, half, 12,
                     {key(arrowLeft, 1, CapRole::arrow), key(arrowDown, 1, CapRole::arrow),
                      key(arrowRight, 1, CapRole::arrow)}));
    return caps;
}

KeyboardGeometry laptop(PhysicalStandard standard) {
    std::vector<KeyCap> caps = laptopFunctionRow();
    append(caps, mainBlock(standard));
    append(caps, laptopBottomRow(standard));
    append(caps, laptopArrows());
    return KeyboardGeometry{KeyboardModel::pcLaptop, standard, std::move(caps), laptopSize};
}

}  // namespace

KeyboardGeometry make(KeyboardModel model, PhysicalStandard standard) {
    KeyboardGeometry geometry =
        model == KeyboardModel::pcLaptop ? laptop(standard) : desktop(model, standard);
    for (KeyCap& cap : geometry.caps) {
        if (cap.id != KeyID::backquote)
            cap.fixedLabel = KeyLabel::pc(cap.id);
    }
    return geometry;
}

}  // namespace orvanta::PCLayouts

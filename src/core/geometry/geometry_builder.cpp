#include "core/geometry/geometry_builder.h"

namespace orvanta::GeometryBuilder {
namespace {

void append(std::vector<KeyCap>& into, std::vector<KeyCap> caps) {
    into.insert(into.end(), std::make_move_iterator(caps.begin()), std::make_move_iterator(caps.end()));
}

void append(std::vector<Slot>& into, const std::vector<Slot>& slots) {
    into.insert(into.end(), slots.begin(), slots.end());
}

}  // namespace

std::vector<KeyCap> row(double y, double height, double startX, const std::vector<Slot>& slots) {
    std::vector<KeyCap> caps;
    caps.reserve(slots.size());
    double x = startX;
    for (const Slot& slot : slots) {
        if (const auto* key = std::get_if<KeySlot>(&slot)) {
            caps.push_back(KeyCap{key->key, RectShape{UnitRect{x, y, key->width, height}}, key->role,
                                  KeyLabel::apple(key->key)});
            x += key->width;
        } else {
            x += std::get<GapSlot>(slot).width;
        }
    }
    return caps;
}

std::vector<Slot> alphas(const std::vector<KeyID>& keys) {
    std::vector<Slot> slots;
    slots.reserve(keys.size());
    for (KeyID key : keys)
        slots.push_back(KeySlot{key, 1, CapRole::alpha});
    return slots;
}

std::vector<KeyCap> alphaRows(PhysicalStandard standard, double extra) {
    using enum KeyID;
    const auto digits = alphas(
        {digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9, digit0, minus, equal});
    const auto topLetters =
        alphas({keyQ, keyW, keyE, keyR, keyT, keyY, keyU, keyI, keyO, keyP, bracketLeft, bracketRight});
    const auto homeLetters = alphas({keyA, keyS, keyD, keyF, keyG, keyH, keyJ, keyK, keyL, semicolon, quote});
    const auto bottomLetters = alphas({keyZ, keyX, keyC, keyV, keyB, keyN, keyM, comma, period, slash});
    const Slot backspaceSlot = KeySlot{backspace, 1.5 + extra, CapRole::modifier};
    const Slot tabSlot = KeySlot{tab, 1.5, CapRole::modifier};
    const Slot capsLockSlot = KeySlot{capsLock, 1.75, CapRole::modifier};

    std::vector<Slot> numberRow, topRow, homeRow, shiftRow;
    switch (standard) {
        case PhysicalStandard::ansi:
            numberRow = {KeySlot{backquote, 1, CapRole::alpha}};
            append(numberRow, digits);
            numberRow.push_back(backspaceSlot);
            topRow = {tabSlot};
            append(topRow, topLetters);
            topRow.push_back(KeySlot{backslash, 1 + extra, CapRole::alpha});
            homeRow = {capsLockSlot};
            append(homeRow, homeLetters);
            homeRow.push_back(KeySlot{enter, 1.75 + extra, CapRole::accent});
            shiftRow = {KeySlot{shiftLeft, 2.25, CapRole::modifier}};
            append(shiftRow, bottomLetters);
            shiftRow.push_back(KeySlot{shiftRight, 2.25 + extra, CapRole::modifier});
            break;
        case PhysicalStandard::iso:
            numberRow = {KeySlot{intlSection, 1, CapRole::alpha}};
            append(numberRow, digits);
            numberRow.push_back(backspaceSlot);
            shiftRow = {KeySlot{shiftLeft, 1.25, CapRole::modifier}, KeySlot{backquote, 1, CapRole::alpha}};
            append(shiftRow, bottomLetters);
            shiftRow.push_back(KeySlot{shiftRight, 2.25 + extra, CapRole::modifier});
            break;
        case PhysicalStandard::jis:
            numberRow = digits;
            numberRow.push_back(KeySlot{intlYen, 1, CapRole::alpha});
            numberRow.push_back(backspaceSlot);
            shiftRow = {KeySlot{shiftLeft, 2.25, CapRole::modifier}};
            append(shiftRow, bottomLetters);
            shiftRow.push_back(KeySlot{intlRo, 1, CapRole::alpha});
            shiftRow.push_back(KeySlot{shiftRight, 1.25 + extra, CapRole::modifier});
            break;
    }
    if (standard != PhysicalStandard::ansi) {
        topRow = {tabSlot};
        append(topRow, topLetters);
        homeRow = {capsLockSlot};
        append(homeRow, homeLetters);
        homeRow.push_back(KeySlot{backslash, 1, CapRole::alpha});
    }

    std::vector<KeyCap> caps;
    append(caps, row(numberRowY, rowHeight, 0, numberRow));
    append(caps, row(topRowY, rowHeight, 0, topRow));
    append(caps, row(homeRowY, rowHeight, 0, homeRow));
    if (standard != PhysicalStandard::ansi) {
        // The tall enter reaches up into the top row; it comes after the home row, before the shift row.
        caps.push_back(KeyCap{enter,
                              IsoEnterShape{UnitRect{13.5, topRowY, 1 + extra, rowHeight},
                                            UnitRect{13.75, homeRowY, 0.75 + extra, rowHeight}},
                              CapRole::accent, KeyLabel::apple(enter)});
    }
    append(caps, row(shiftRowY, rowHeight, 0, shiftRow));
    return caps;
}

std::vector<KeyCap> navigationBlock(double x, KeyID helpSlot) {
    using enum KeyID;
    auto slot = [](KeyID key, CapRole role) -> Slot { return KeySlot{key, 1, role}; };
    const CapRole modifier = CapRole::modifier;
    const CapRole arrow = CapRole::arrow;
    std::vector<KeyCap> caps;
    append(caps, row(numberRowY, rowHeight, x,
                     {slot(helpSlot, modifier), slot(home, modifier), slot(pageUp, modifier)}));
    append(caps, row(topRowY, rowHeight, x,
                     {slot(forwardDelete, modifier), slot(end, modifier), slot(pageDown, modifier)}));
    append(caps, row(shiftRowY, rowHeight, x + 1, {slot(arrowUp, arrow)}));
    append(caps, row(bottomRowY, rowHeight, x,
                     {slot(arrowLeft, arrow), slot(arrowDown, arrow), slot(arrowRight, arrow)}));
    return caps;
}

}  // namespace orvanta::GeometryBuilder

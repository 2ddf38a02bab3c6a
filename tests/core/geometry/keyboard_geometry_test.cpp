#include "core/geometry/keyboard_geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/apple_full_size_layouts.h"

namespace orvanta {
namespace {

using enum KeyID;
using Model = KeyboardModel;
using Standard = PhysicalStandard;

constexpr double tolerance = 1e-9;

std::vector<KeyboardGeometry> allBoards() {
    std::vector<KeyboardGeometry> boards;
    for (Model model : allKeyboardModels()) {
        for (Standard standard : allPhysicalStandards())
            boards.push_back(KeyboardGeometry::make(model, standard));
    }
    return boards;
}

std::string nameOf(const KeyboardGeometry& board) {
    return std::string(rawValue(board.model)) + "/" + std::string(rawValue(board.standard));
}

bool near(const UnitRect& a, const UnitRect& b) {
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance &&
           std::abs(a.width - b.width) < tolerance && std::abs(a.height - b.height) < tolerance;
}

std::string describe(const UnitRect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

bool overlap(const UnitRect& a, const UnitRect& b) {
    return a.x < b.maxX() - tolerance && b.x < a.maxX() - tolerance && a.y < b.maxY() - tolerance &&
           b.y < a.maxY() - tolerance;
}

// A PC board: every key of a 104/105/109-key keyboard, less the keypad on the tenkeyless and the laptop;
// the laptop has Fn and Print Screen but no Scroll Lock, Pause, Menu or right Super.
bool expectedOnPCBoard(KeyID key, Model model, Standard standard) {
    const bool laptop = model == Model::pcLaptop;
    const bool jis = standard == Standard::jis;
    switch (key) {
        case touchID:
        case f16:
        case f17:
        case f18:
        case f19:
        case numpadEqual:
        case numpadComma:
            return false;
        case intlSection:
            return standard == Standard::iso;
        case intlYen:
        case intlRo:
        case lang2Eisu:
        case lang1Kana:
        case kanaMode:
            return jis;
        case fn:
            return laptop;
        case f14:
        case f15:
        case lockKey:
        case metaRight:
            return !laptop;
        default:
            return isKeypad(key) ? model == Model::pcFullSize : true;
    }
}

// Written from the boards' descriptions, independently of the builders.
bool expectedOnBoard(KeyID key, Model model, Standard standard) {
    if (isPC(model))
        return expectedOnPCBoard(key, model, standard);
    const bool compact = model == Model::macBook || model == Model::magicKeyboard;
    const bool fullSize = model == Model::magicKeyboardNumeric;
    const bool jis = standard == Standard::jis;
    switch (key) {
        case touchID:
        case lockKey:
            return false;
        case intlSection:
            return standard == Standard::iso;
        case backquote:
            return !jis;
        case intlYen:
        case intlRo:
        case lang2Eisu:
        case lang1Kana:
            return jis;
        case altRight:
            return fullSize || !jis;
        case controlRight:
        case f13:
        case f14:
        case f15:
        case home:
        case end:
        case pageUp:
        case pageDown:
            return !compact;
        case forwardDelete:
            return true;
        case f16:
        case f17:
        case f18:
        case f19:
            return fullSize;
        case help:
            return model == Model::tenkeyless;
        case numpadComma:
            return fullSize && jis;
        case kanaMode:
            return false;
        default:
            return isKeypad(key) ? fullSize : true;
    }
}

TEST(KeyboardGeometry, SizeAndCapCountOfEveryBoard) {
    const struct {
        Model model;
        Standard standard;
        std::size_t caps;
        double width;
    } cases[] = {
        {Model::macBook, Standard::ansi, 78, 14.5},
        {Model::macBook, Standard::iso, 79, 14.5},
        {Model::macBook, Standard::jis, 80, 14.5},
        {Model::magicKeyboard, Standard::ansi, 78, 14.5},
        {Model::magicKeyboard, Standard::iso, 79, 14.5},
        {Model::magicKeyboard, Standard::jis, 80, 14.5},
        {Model::magicKeyboardNumeric, Standard::ansi, 108, 22.5},
        {Model::magicKeyboardNumeric, Standard::iso, 109, 22.5},
        {Model::magicKeyboardNumeric, Standard::jis, 112, 22.5},
        {Model::tenkeyless, Standard::ansi, 87, 18.25},
        {Model::tenkeyless, Standard::iso, 88, 18.25},
        {Model::tenkeyless, Standard::jis, 89, 18.25},
        {Model::pcLaptop, Standard::ansi, 84, 15},
        {Model::pcLaptop, Standard::iso, 85, 15},
        {Model::pcLaptop, Standard::jis, 89, 15},
        {Model::pcTenkeyless, Standard::ansi, 87, 18.25},
        {Model::pcTenkeyless, Standard::iso, 88, 18.25},
        {Model::pcTenkeyless, Standard::jis, 92, 18.25},
        {Model::pcFullSize, Standard::ansi, 104, 22.5},
        {Model::pcFullSize, Standard::iso, 105, 22.5},
        {Model::pcFullSize, Standard::jis, 109, 22.5},
    };
    for (const auto& c : cases) {
        const auto board = KeyboardGeometry::make(c.model, c.standard);
        const std::string name = nameOf(board);
        EXPECT_EQ(board.model, c.model) << name;
        EXPECT_EQ(board.standard, c.standard) << name;
        EXPECT_EQ(board.caps.size(), c.caps) << name;
        EXPECT_EQ(board.size, (UnitSize{c.width, 5.62})) << name;
    }
}

TEST(KeyboardGeometry, CapsFillTheBoardWithoutOverlapOrRepeat) {
    for (const auto& board : allBoards()) {
        const std::string name = nameOf(board);
        std::set<KeyID> seen;
        double right = 0, bottom = 0;
        std::vector<std::pair<KeyID, UnitRect>> placed;
        for (const KeyCap& cap : board.caps) {
            EXPECT_TRUE(seen.insert(cap.id).second) << name << " repeats " << rawValue(cap.id);
            for (const UnitRect& r : rects(cap.shape)) {
                EXPECT_GE(r.x, -tolerance) << name << " " << rawValue(cap.id);
                EXPECT_GE(r.y, -tolerance) << name << " " << rawValue(cap.id);
                EXPECT_LE(r.maxX(), board.size.width + tolerance) << name << " " << rawValue(cap.id);
                EXPECT_LE(r.maxY(), board.size.height + tolerance) << name << " " << rawValue(cap.id);
                for (const auto& [other, o] : placed) {
                    EXPECT_FALSE(overlap(r, o)) << name << ": " << rawValue(cap.id) << " " << describe(r)
                                                << " overlaps " << rawValue(other) << " " << describe(o);
                }
                placed.emplace_back(cap.id, r);
                right = std::max(right, r.maxX());
                bottom = std::max(bottom, r.maxY());
            }
        }
        EXPECT_NEAR(right, board.size.width, tolerance) << name;
        EXPECT_NEAR(bottom, board.size.height, tolerance) << name;
    }
}

TEST(KeyboardGeometry, EveryKeyIsPresentExactlyWhereTheBoardHasIt) {
    for (const auto& board : allBoards()) {
        for (KeyID key : allKeyIDs()) {
            EXPECT_EQ(board.cap(key) != nullptr, expectedOnBoard(key, board.model, board.standard))
                << nameOf(board) << " " << rawValue(key);
        }
    }
}

TEST(KeyboardGeometry, RowHeights) {
    for (const auto& board : allBoards()) {
        const bool compact = board.model == Model::macBook || board.model == Model::magicKeyboard;
        const bool laptop = board.model == Model::pcLaptop;
        for (const KeyCap& cap : board.caps) {
            const KeyID key = cap.id;
            double height = 1;
            if (key == escape || (key >= f1 && key <= f19) || (compact && key == forwardDelete))
                height = 0.62;
            // The PC laptop's Esc row ends with Home, End, Insert and Delete; Print Screen sits in its
            // bottom row, Page Up and Page Down beside the half-height Up arrow.
            if (laptop && (key == home || key == end || key == help || key == forwardDelete))
                height = 0.62;
            if (laptop && key == f13)
                height = 1;
            if (key == numpadEnter || (isPC(board.model) && key == numpadAdd))
                height = 2;
            if ((compact || laptop) && key >= arrowLeft && key <= arrowDown)
                height = 0.5;
            if (laptop && (key == pageUp || key == pageDown))
                height = 0.5;
            for (const UnitRect& part : rects(cap.shape)) {
                EXPECT_EQ(part.height, height) << nameOf(board) << " " << rawValue(key);
            }
        }
    }
}

TEST(KeyboardGeometry, RolesAreTheSameOnEveryBoard) {
    const struct {
        KeyID key;
        CapRole role;
    } cases[] = {
        {escape, CapRole::accent},        {enter, CapRole::accent},      {f1, CapRole::function},
        {f19, CapRole::function},         {keyA, CapRole::alpha},        {backslash, CapRole::alpha},
        {intlRo, CapRole::alpha},         {space, CapRole::space},       {tab, CapRole::modifier},
        {backspace, CapRole::modifier},   {capsLock, CapRole::modifier}, {fn, CapRole::modifier},
        {lang2Eisu, CapRole::modifier},   {help, CapRole::modifier},     {forwardDelete, CapRole::modifier},
        {arrowUp, CapRole::arrow},        {arrowLeft, CapRole::arrow},   {numpadClear, CapRole::modifier},
        {numpadEnter, CapRole::modifier}, {numpad5, CapRole::alpha},     {numpadEqual, CapRole::alpha},
    };
    for (const auto& board : allBoards()) {
        for (const auto& c : cases) {
            if (const KeyCap* cap = board.cap(c.key)) {
                EXPECT_EQ(cap->role, c.role) << nameOf(board) << " " << rawValue(c.key);
            }
        }
    }
}

TEST(KeyboardGeometry, TellingFrames) {
    const double f = 13.0 / 12.0;
    const struct {
        Model model;
        Standard standard;
        KeyID key;
        UnitRect frame;
    } cases[] = {
        // Compact boards.
        {Model::macBook, Standard::ansi, escape, {0, 0, 1.5, 0.62}},
        {Model::macBook, Standard::ansi, forwardDelete, {13.5, 0, 1, 0.62}},
        {Model::magicKeyboard, Standard::ansi, forwardDelete, {13.5, 0, 1, 0.62}},
        {Model::macBook, Standard::ansi, backspace, {13, 0.62, 1.5, 1}},
        {Model::macBook, Standard::ansi, backslash, {13.5, 1.62, 1, 1}},
        {Model::macBook, Standard::ansi, enter, {12.75, 2.62, 1.75, 1}},
        {Model::macBook, Standard::ansi, shiftRight, {12.25, 3.62, 2.25, 1}},
        {Model::macBook, Standard::ansi, space, {4.25, 4.62, 5, 1}},
        {Model::macBook, Standard::ansi, altRight, {10.5, 4.62, 1, 1}},
        {Model::macBook, Standard::ansi, arrowUp, {12.5, 4.62, 1, 0.5}},
        {Model::macBook, Standard::ansi, arrowLeft, {11.5, 5.12, 1, 0.5}},
        {Model::macBook, Standard::ansi, arrowRight, {13.5, 5.12, 1, 0.5}},
        {Model::macBook, Standard::iso, enter, {13.5, 1.62, 1, 2}},
        {Model::macBook, Standard::iso, backslash, {12.75, 2.62, 1, 1}},
        {Model::macBook, Standard::iso, shiftLeft, {0, 3.62, 1.25, 1}},
        {Model::macBook, Standard::iso, backquote, {1.25, 3.62, 1, 1}},
        {Model::macBook, Standard::jis, intlYen, {12, 0.62, 1, 1}},
        {Model::macBook, Standard::jis, intlRo, {12.25, 3.62, 1, 1}},
        {Model::macBook, Standard::jis, shiftRight, {13.25, 3.62, 1.25, 1}},
        {Model::macBook, Standard::jis, lang2Eisu, {4.25, 4.62, 1.25, 1}},
        {Model::macBook, Standard::jis, space, {5.5, 4.62, 3.5, 1}},
        {Model::macBook, Standard::jis, metaRight, {10.25, 4.62, 1.25, 1}},
        // Full size.
        {Model::magicKeyboardNumeric, Standard::ansi, f1, {1.5, 0, f, 0.62}},
        {Model::magicKeyboardNumeric, Standard::ansi, f12, {14.5 - f, 0, f, 0.62}},
        {Model::magicKeyboardNumeric, Standard::ansi, f13, {15, 0, 1, 0.62}},
        {Model::magicKeyboardNumeric, Standard::ansi, f15, {17, 0, 1, 0.62}},
        {Model::magicKeyboardNumeric, Standard::ansi, f16, {18.5, 0, 1, 0.62}},
        {Model::magicKeyboardNumeric, Standard::ansi, f19, {21.5, 0, 1, 0.62}},
        {Model::magicKeyboardNumeric, Standard::ansi, space, {4.25, 4.62, 6, 1}},
        {Model::magicKeyboardNumeric, Standard::ansi, controlRight, {13, 4.62, 1.5, 1}},
        {Model::magicKeyboardNumeric, Standard::ansi, fn, {15, 0.62, 1, 1}},
        {Model::magicKeyboardNumeric, Standard::ansi, pageDown, {17, 1.62, 1, 1}},
        {Model::magicKeyboardNumeric, Standard::ansi, arrowUp, {16, 3.62, 1, 1}},
        {Model::magicKeyboardNumeric, Standard::ansi, arrowRight, {17, 4.62, 1, 1}},
        {Model::magicKeyboardNumeric, Standard::ansi, numpadClear, {18.5, 0.62, 1, 1}},
        {Model::magicKeyboardNumeric, Standard::ansi, numpadAdd, {21.5, 2.62, 1, 1}},
        {Model::magicKeyboardNumeric, Standard::ansi, numpadEnter, {21.5, 3.62, 1, 2}},
        {Model::magicKeyboardNumeric, Standard::ansi, numpad0, {18.5, 4.62, 2, 1}},
        {Model::magicKeyboardNumeric, Standard::ansi, numpadDecimal, {20.5, 4.62, 1, 1}},
        {Model::magicKeyboardNumeric, Standard::jis, numpad0, {18.5, 4.62, 1, 1}},
        {Model::magicKeyboardNumeric, Standard::jis, numpadComma, {19.5, 4.62, 1, 1}},
        {Model::magicKeyboardNumeric, Standard::jis, space, {5.5, 4.62, 3.5, 1}},
        {Model::magicKeyboardNumeric, Standard::jis, altRight, {11.75, 4.62, 1.25, 1}},
        // Tenkeyless: spaced function row and a main block half a unit wider.
        {Model::tenkeyless, Standard::ansi, escape, {0, 0, 1, 0.62}},
        {Model::tenkeyless, Standard::ansi, f1, {2, 0, 1, 0.62}},
        {Model::tenkeyless, Standard::ansi, f5, {6.5, 0, 1, 0.62}},
        {Model::tenkeyless, Standard::ansi, f9, {11, 0, 1, 0.62}},
        {Model::tenkeyless, Standard::ansi, f12, {14, 0, 1, 0.62}},
        {Model::tenkeyless, Standard::ansi, f13, {15.25, 0, 1, 0.62}},
        {Model::tenkeyless, Standard::ansi, backspace, {13, 0.62, 2, 1}},
        {Model::tenkeyless, Standard::ansi, backslash, {13.5, 1.62, 1.5, 1}},
        {Model::tenkeyless, Standard::ansi, enter, {12.75, 2.62, 2.25, 1}},
        {Model::tenkeyless, Standard::ansi, shiftRight, {12.25, 3.62, 2.75, 1}},
        {Model::tenkeyless, Standard::ansi, space, {3.75, 4.62, 6.25, 1}},
        {Model::tenkeyless, Standard::ansi, fn, {12.5, 4.62, 1.25, 1}},
        {Model::tenkeyless, Standard::ansi, controlRight, {13.75, 4.62, 1.25, 1}},
        {Model::tenkeyless, Standard::ansi, help, {15.25, 0.62, 1, 1}},
        {Model::tenkeyless, Standard::ansi, arrowUp, {16.25, 3.62, 1, 1}},
        {Model::tenkeyless, Standard::iso, enter, {13.5, 1.62, 1.5, 2}},
        {Model::tenkeyless, Standard::iso, shiftRight, {12.25, 3.62, 2.75, 1}},
        {Model::tenkeyless, Standard::jis, shiftRight, {13.25, 3.62, 1.75, 1}},
        {Model::tenkeyless, Standard::jis, space, {5, 4.62, 4.75, 1}},
        {Model::tenkeyless, Standard::jis, controlRight, {13.5, 4.62, 1.5, 1}},
        // PC desktop boards: Ctrl, Super, Alt, Space, AltGr, Super, Menu, Ctrl; Print Screen, Scroll Lock
        // and Pause over the navigation block.
        {Model::pcTenkeyless, Standard::ansi, escape, {0, 0, 1, 0.62}},
        {Model::pcTenkeyless, Standard::ansi, f12, {14, 0, 1, 0.62}},
        {Model::pcTenkeyless, Standard::ansi, f13, {15.25, 0, 1, 0.62}},
        {Model::pcTenkeyless, Standard::ansi, f15, {17.25, 0, 1, 0.62}},
        {Model::pcTenkeyless, Standard::ansi, help, {15.25, 0.62, 1, 1}},
        {Model::pcTenkeyless, Standard::ansi, backspace, {13, 0.62, 2, 1}},
        {Model::pcTenkeyless, Standard::ansi, metaLeft, {1.25, 4.62, 1.25, 1}},
        {Model::pcTenkeyless, Standard::ansi, altLeft, {2.5, 4.62, 1.25, 1}},
        {Model::pcTenkeyless, Standard::ansi, space, {3.75, 4.62, 6.25, 1}},
        {Model::pcTenkeyless, Standard::ansi, altRight, {10, 4.62, 1.25, 1}},
        {Model::pcTenkeyless, Standard::ansi, metaRight, {11.25, 4.62, 1.25, 1}},
        {Model::pcTenkeyless, Standard::ansi, lockKey, {12.5, 4.62, 1.25, 1}},
        {Model::pcTenkeyless, Standard::ansi, controlRight, {13.75, 4.62, 1.25, 1}},
        {Model::pcTenkeyless, Standard::iso, intlSection, {0, 0.62, 1, 1}},
        {Model::pcTenkeyless, Standard::iso, backquote, {1.25, 3.62, 1, 1}},
        {Model::pcTenkeyless, Standard::jis, backquote, {0, 0.62, 1, 1}},
        {Model::pcTenkeyless, Standard::jis, digit1, {1, 0.62, 1, 1}},
        {Model::pcTenkeyless, Standard::jis, intlYen, {13, 0.62, 1, 1}},
        {Model::pcTenkeyless, Standard::jis, backspace, {14, 0.62, 1, 1}},
        {Model::pcTenkeyless, Standard::jis, intlRo, {12.25, 3.62, 1, 1}},
        {Model::pcTenkeyless, Standard::jis, lang2Eisu, {3.5, 4.62, 1, 1}},
        {Model::pcTenkeyless, Standard::jis, space, {4.5, 4.62, 4.25, 1}},
        {Model::pcTenkeyless, Standard::jis, lang1Kana, {8.75, 4.62, 1, 1}},
        {Model::pcTenkeyless, Standard::jis, kanaMode, {9.75, 4.62, 1, 1}},
        {Model::pcTenkeyless, Standard::jis, controlRight, {14, 4.62, 1, 1}},
        {Model::pcFullSize, Standard::ansi, numpadClear, {18.5, 0.62, 1, 1}},
        {Model::pcFullSize, Standard::ansi, numpadSubtract, {21.5, 0.62, 1, 1}},
        {Model::pcFullSize, Standard::ansi, numpadAdd, {21.5, 1.62, 1, 2}},
        {Model::pcFullSize, Standard::ansi, numpadEnter, {21.5, 3.62, 1, 2}},
        {Model::pcFullSize, Standard::ansi, numpad0, {18.5, 4.62, 2, 1}},
        {Model::pcFullSize, Standard::jis, numpadDecimal, {20.5, 4.62, 1, 1}},
        // PC laptop: seventeen keys share the Esc row; Ctrl, Fn, Super, Alt, Space, AltGr, Print Screen,
        // Ctrl; half-height arrows with Page Up and Page Down beside Up.
        {Model::pcLaptop, Standard::ansi, escape, {0, 0, 15.0 / 17, 0.62}},
        {Model::pcLaptop, Standard::ansi, forwardDelete, {15 - 15.0 / 17, 0, 15.0 / 17, 0.62}},
        {Model::pcLaptop, Standard::ansi, fn, {1, 4.62, 1, 1}},
        {Model::pcLaptop, Standard::ansi, space, {4, 4.62, 5, 1}},
        {Model::pcLaptop, Standard::ansi, f13, {10, 4.62, 1, 1}},
        {Model::pcLaptop, Standard::ansi, controlRight, {11, 4.62, 1, 1}},
        {Model::pcLaptop, Standard::ansi, pageUp, {12, 4.62, 1, 0.5}},
        {Model::pcLaptop, Standard::ansi, arrowUp, {13, 4.62, 1, 0.5}},
        {Model::pcLaptop, Standard::ansi, arrowRight, {14, 5.12, 1, 0.5}},
        {Model::pcLaptop, Standard::jis, space, {5, 4.62, 2, 1}},
    };
    for (const auto& c : cases) {
        const auto board = KeyboardGeometry::make(c.model, c.standard);
        const KeyCap* cap = board.cap(c.key);
        ASSERT_NE(cap, nullptr) << nameOf(board) << " " << rawValue(c.key);
        const UnitRect frame = bounds(cap->shape);
        EXPECT_TRUE(near(frame, c.frame)) << nameOf(board) << " " << rawValue(c.key) << " is at "
                                          << describe(frame) << ", wanted " << describe(c.frame);
    }
}

TEST(KeyboardGeometry, PCBoardsPrintThePCsWordsOnTheirOwnCaps) {
    const auto word = [](Model model, Standard standard, KeyID key) -> std::string {
        const KeyboardGeometry board = KeyboardGeometry::make(model, standard);
        const KeyCap* cap = board.cap(key);
        return cap && cap->fixedLabel && cap->fixedLabel->word ? *cap->fixedLabel->word : "";
    };
    EXPECT_EQ(word(Model::pcTenkeyless, Standard::ansi, f13), "prt sc");
    EXPECT_EQ(word(Model::pcFullSize, Standard::iso, f14), "scr lk");
    EXPECT_EQ(word(Model::pcFullSize, Standard::iso, f15), "pause");
    EXPECT_EQ(word(Model::pcLaptop, Standard::ansi, f13), "prt sc");
    EXPECT_EQ(word(Model::pcLaptop, Standard::ansi, help), "insert");
    EXPECT_EQ(word(Model::pcTenkeyless, Standard::ansi, lockKey), "menu");
    EXPECT_EQ(word(Model::pcTenkeyless, Standard::jis, backquote), "半角/全角");
    EXPECT_EQ(word(Model::pcTenkeyless, Standard::jis, lang1Kana), "変換");
    // The earlier boards keep their words.
    EXPECT_EQ(word(Model::tenkeyless, Standard::ansi, f13), "F13");
    EXPECT_EQ(word(Model::magicKeyboardNumeric, Standard::jis, lang1Kana), "かな");
    EXPECT_EQ(word(Model::pcTenkeyless, Standard::ansi, backquote), "") << "the layout's legend";
}

TEST(KeyboardGeometry, IsoEnterParts) {
    const struct {
        Model model;
        Standard standard;
        UnitRect top, bottom;
    } cases[] = {
        {Model::macBook, Standard::iso, {13.5, 1.62, 1, 1}, {13.75, 2.62, 0.75, 1}},
        {Model::magicKeyboardNumeric, Standard::jis, {13.5, 1.62, 1, 1}, {13.75, 2.62, 0.75, 1}},
        {Model::tenkeyless, Standard::iso, {13.5, 1.62, 1.5, 1}, {13.75, 2.62, 1.25, 1}},
        {Model::tenkeyless, Standard::jis, {13.5, 1.62, 1.5, 1}, {13.75, 2.62, 1.25, 1}},
    };
    for (const auto& c : cases) {
        const auto board = KeyboardGeometry::make(c.model, c.standard);
        const KeyCap* cap = board.cap(enter);
        ASSERT_NE(cap, nullptr) << nameOf(board);
        EXPECT_EQ(cap->shape, KeyShape(IsoEnterShape{c.top, c.bottom})) << nameOf(board);
        EXPECT_EQ(cap->role, CapRole::accent) << nameOf(board);
        EXPECT_EQ(cap->fixedLabel, KeyLabel::apple(enter)) << nameOf(board);
    }
    const auto ansi = KeyboardGeometry::make(Model::tenkeyless, Standard::ansi);
    EXPECT_TRUE(std::holds_alternative<RectShape>(ansi.cap(enter)->shape));
}

TEST(KeyboardGeometry, CapOrderFollowsTheRows) {
    for (const auto& board : allBoards()) {
        const auto& caps = board.caps;
        auto index = [&](KeyID key) { return board.cap(key) - caps.data(); };
        EXPECT_EQ(caps.front().id, escape) << nameOf(board);
        // The tall enter comes after the home row and before the shift row.
        if (board.standard != Standard::ansi) {
            EXPECT_EQ(index(enter), index(backslash) + 1) << nameOf(board);
            EXPECT_EQ(index(shiftLeft), index(enter) + 1) << nameOf(board);
        } else {
            EXPECT_EQ(index(enter), index(quote) + 1) << nameOf(board);
        }
        EXPECT_LT(index(keyQ), index(keyA)) << nameOf(board);
        EXPECT_LT(index(slash), index(space)) << nameOf(board);
        EXPECT_LT(index(space), index(arrowUp)) << nameOf(board);
        if (board.model == Model::magicKeyboardNumeric) {
            EXPECT_LT(index(arrowRight), index(numpadClear)) << nameOf(board);
            EXPECT_EQ(caps.back().id, numpadDecimal) << nameOf(board);
        }
    }
}

TEST(KeyboardGeometry, CompactModelsAreAlikeAndEndTheFunctionRowWithDelete) {
    // X never reports the pictured laptop's own keys there, so the row ends as PC keyboards end it.
    for (Standard standard : allPhysicalStandards()) {
        const auto laptop = KeyboardGeometry::make(Model::macBook, standard);
        const auto external = KeyboardGeometry::make(Model::magicKeyboard, standard);
        EXPECT_EQ(laptop.caps, external.caps) << rawValue(standard);
        EXPECT_EQ(laptop.size, external.size);
        ASSERT_GT(laptop.caps.size(), 13u);
        EXPECT_EQ(laptop.caps[13].id, forwardDelete);
        EXPECT_EQ(laptop.caps[13].fixedLabel, (KeyLabel{std::nullopt, "delete", std::nullopt}));
    }
}

TEST(KeyboardGeometry, CapFindsTheKeyWhereverTheBoardPutsIt) {
    const struct {
        Model model;
        KeyID key;
        std::optional<UnitRect> at;
    } cases[] = {
        {Model::macBook, help, std::nullopt},
        {Model::magicKeyboardNumeric, help, std::nullopt},
        {Model::tenkeyless, help, UnitRect{15.25, 0.62, 1, 1}},
        {Model::macBook, fn, UnitRect{0, 4.62, 1, 1}},
        {Model::magicKeyboard, fn, UnitRect{0, 4.62, 1, 1}},
        {Model::magicKeyboardNumeric, fn, UnitRect{15, 0.62, 1, 1}},
        {Model::tenkeyless, fn, UnitRect{12.5, 4.62, 1.25, 1}},
        {Model::macBook, numpad0, std::nullopt},
        {Model::tenkeyless, touchID, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto board = KeyboardGeometry::make(c.model, Standard::ansi);
        const KeyCap* cap = board.cap(c.key);
        ASSERT_EQ(cap != nullptr, c.at.has_value()) << nameOf(board) << " " << rawValue(c.key);
        if (cap) {
            EXPECT_TRUE(near(bounds(cap->shape), *c.at)) << nameOf(board) << " " << rawValue(c.key);
        }
    }
    EXPECT_EQ(KeyboardGeometry::make(Model::macBook, Standard::ansi).cap(intlYen), nullptr);
}

TEST(KeyboardGeometry, FixedLabelsComeFromThePrintedTableExceptTenkeylessFunctionKeys) {
    for (const auto& board : allBoards()) {
        for (const KeyCap& cap : board.caps) {
            if (board.model == Model::tenkeyless && cap.id >= f1 && cap.id <= f19) {
                const KeyLabel plain{std::nullopt, std::string(rawValue(cap.id)), std::nullopt};
                EXPECT_EQ(cap.fixedLabel, plain) << nameOf(board) << " " << rawValue(cap.id);
            } else if (isPC(board.model)) {
                // The JIS top-left key prints its name, where other boards print the layout's legend.
                if (cap.id != backquote || board.standard != Standard::jis) {
                    EXPECT_EQ(cap.fixedLabel, KeyLabel::pc(cap.id))
                        << nameOf(board) << " " << rawValue(cap.id);
                }
            } else {
                EXPECT_EQ(cap.fixedLabel, KeyLabel::apple(cap.id))
                    << nameOf(board) << " " << rawValue(cap.id);
            }
        }
    }
    const auto tenkeyless = KeyboardGeometry::make(Model::tenkeyless, Standard::jis);
    const auto compact = KeyboardGeometry::make(Model::macBook, Standard::jis);
    EXPECT_EQ(tenkeyless.cap(f5)->fixedLabel, (KeyLabel{std::nullopt, "F5", std::nullopt}));
    EXPECT_EQ(compact.cap(f5)->fixedLabel, (KeyLabel{std::nullopt, "F5", std::nullopt}));
    // Tab, backspace and the JIS language keys share the function kind but keep their printed labels.
    EXPECT_EQ(tenkeyless.cap(tab)->fixedLabel, (KeyLabel{"⇥", "tab", std::nullopt}));
    EXPECT_EQ(tenkeyless.cap(backspace)->fixedLabel, (KeyLabel{"⌫", "backspace", std::nullopt}));
    EXPECT_EQ(tenkeyless.cap(lang1Kana)->fixedLabel, (KeyLabel{std::nullopt, "かな", std::nullopt}));
}

TEST(KeyboardGeometry, FullSizePartsStandAlone) {
    for (Standard standard : allPhysicalStandards()) {
        const auto board = KeyboardGeometry::make(Model::magicKeyboardNumeric, standard);
        for (const auto& part :
             {AppleFullSizeLayouts::bottomRow(standard), AppleFullSizeLayouts::numpad(standard)}) {
            ASSERT_FALSE(part.empty());
            for (const KeyCap& cap : part) {
                const KeyCap* onBoard = board.cap(cap.id);
                ASSERT_NE(onBoard, nullptr) << rawValue(standard) << " " << rawValue(cap.id);
                EXPECT_EQ(*onBoard, cap) << rawValue(standard) << " " << rawValue(cap.id);
            }
        }
    }
}

TEST(KeyboardGeometry, MakingTwiceGivesEqualBoards) {
    for (const auto& board : allBoards()) {
        EXPECT_EQ(KeyboardGeometry::make(board.model, board.standard), board) << nameOf(board);
    }
    EXPECT_NE(KeyboardGeometry::make(Model::macBook, Standard::ansi),
              KeyboardGeometry::make(Model::macBook, Standard::iso));
}

}  // namespace
}  // namespace orvanta

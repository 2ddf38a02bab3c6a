#include "core/geometry/cap_lighting.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// A key in another key's place lights that cap where the cap prints it, on whichever board.
TEST(CapLighting, AKeyInAnothersPlaceLightsTheCapOnlyWhereItPrintsWhatCame) {
    KeyboardGeometry printing =
        KeyboardGeometry::make(KeyboardModel::magicKeyboardNumeric, PhysicalStandard::ansi);
    for (KeyCap& cap : printing.caps) {
        if (cap.id == KeyID::f12)
            cap.fixedLabel = KeyLabel{std::nullopt, std::nullopt, "speaker.wave.3"};
        if (cap.id == KeyID::f8)
            cap.fixedLabel = KeyLabel{std::nullopt, std::nullopt, "playpause"};
    }
    const KeyboardGeometry magic =
        KeyboardGeometry::make(KeyboardModel::magicKeyboardNumeric, PhysicalStandard::ansi);
    const KeyboardGeometry pc = KeyboardGeometry::make(KeyboardModel::pcFullSize, PhysicalStandard::ansi);
    const KeyDown ownF13{KeyID::f13, false, EventFlags::ownFunctionKey, 0};
    const KeyDown printScreen{KeyID::f13, false, 0, 0};
    const struct {
        const char* what;
        const KeyboardGeometry& board;
        KeyEvent event;
        bool lights;
    } cases[] = {
        {"volume up, F12 printing its symbol", printing, MediaKeyEvent{MediaKey::soundUp, true, 0}, true},
        {"play, F8 printing its symbol", printing, MediaKeyEvent{MediaKey::play, true, 0}, true},
        {"mute, F10 printing its name", printing, MediaKeyEvent{MediaKey::mute, true, 0}, false},
        {"volume up, F12 printing its name", magic, MediaKeyEvent{MediaKey::soundUp, true, 0}, false},
        {"volume up, PC board", pc, MediaKeyEvent{MediaKey::soundUp, true, 0}, false},
        {"keyboard light, no key of its own", printing, MediaKeyEvent{MediaKey::illuminationUp, true, 0},
         false},
        {"F13 of its own, cap F13", magic, ownF13, true},
        {"F13 of its own, cap prt sc", pc, ownF13, false},
        {"Print Screen, cap prt sc", pc, printScreen, true},
        {"a letter", pc, KeyDown{KeyID::keyA, false, 0, 0}, true},
        {"a lent keycode's character", pc, UnplacedKeyDown{U'é', false, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lightsCap(c.board, c.event), c.lights) << c.what;
}

}  // namespace
}  // namespace orvanta

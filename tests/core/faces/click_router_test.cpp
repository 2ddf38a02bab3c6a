#include "core/faces/click_router.h"

#include <gtest/gtest.h>

#include <string>

#include "core/keys/key_event.h"

namespace orvanta {
namespace {

const UUID layerID = *UUID::parse("00000000-0000-4000-8000-0000000000AA");

// The layer assigns actions to keyA and shiftLeft only.
bool layerHasKey(const UUID& layer, KeyID key) {
    return layer == layerID && (key == KeyID::keyA || key == KeyID::shiftLeft);
}

TEST(ClickRouter, RoutesByFace) {
    constexpr uint64_t command = EventFlags::command | DeviceModifierBits::leftCommand;
    constexpr uint64_t shift = EventFlags::shift | DeviceModifierBits::leftShift;
    const BoardFace commandSheet = BoardFace::cheatsheet(KeyModifiers::command, false);
    const BoardFace pinnedCommandShift =
        BoardFace::cheatsheet(KeyModifiers::command | KeyModifiers::shift, true);
    const KeySet fnKeys{KeyID::keyE};
    const struct {
        std::string what;
        KeyID key;
        BoardFace face;
        bool sendsShownSet;
        ClickRoute route;
    } cases[] = {
        {"modifier on keys", KeyID::shiftLeft, BoardFace::keys(), false, ClickRoute::typeKey()},
        {"modifier on a layer that assigns it", KeyID::shiftLeft, BoardFace::layer(layerID), false,
         ClickRoute::typeKey()},
        {"fn on tool keys", KeyID::fn, BoardFace::toolKeys(), false, ClickRoute::typeKey()},
        {"modifier on a pinned sheet", KeyID::metaRight, pinnedCommandShift, true, ClickRoute::typeKey()},
        {"letter on keys", KeyID::keyC, BoardFace::keys(), true, ClickRoute::typeKey()},
        {"caps lock on keys", KeyID::capsLock, BoardFace::keys(), false, ClickRoute::typeKey()},
        {"unpinned sheet", KeyID::keyC, commandSheet, false, ClickRoute::typeKey()},
        {"unpinned sheet sending its set", KeyID::keyC, commandSheet, true, ClickRoute::sendWith(command)},
        {"pinned sheet", KeyID::keyC, BoardFace::cheatsheet(KeyModifiers::command, true), false,
         ClickRoute::sendWith(command)},
        {"pinned two-modifier sheet", KeyID::keyK, pinnedCommandShift, false,
         ClickRoute::sendWith(command | shift)},
        {"assigned layer key", KeyID::keyA, BoardFace::layer(layerID), false,
         ClickRoute::runLayerKey(layerID)},
        {"unassigned layer key", KeyID::keyB, BoardFace::layer(layerID), false, ClickRoute::nothing()},
        {"tool key sent with fn", KeyID::keyE, BoardFace::toolKeys(), false,
         ClickRoute::sendWith(EventFlags::function)},
        {"other key on tool keys", KeyID::keyQ, BoardFace::toolKeys(), false, ClickRoute::sendBareKey()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClickRouter::route(c.key, c.face, fnKeys, c.sendsShownSet, layerHasKey), c.route) << c.what;
}

}  // namespace
}  // namespace orvanta

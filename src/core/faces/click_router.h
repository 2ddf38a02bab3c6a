#pragma once
#include <cstdint>
#include <functional>
#include <variant>

#include "core/faces/board_face.h"
#include "core/keys/key_id.h"
#include "core/keys/key_set.h"
#include "core/text/uuid.h"

namespace orvanta {

// What a click on a board cap does.
struct ClickRoute {
    // Post the clicked key with these modifier flags added.
    struct SendWith {
        uint64_t extraFlags = 0;
        bool operator==(const SendWith&) const = default;
    };
    // Run the clicked key's action in this layer.
    struct RunLayerKey {
        UUID layerID;
        bool operator==(const RunLayerKey&) const = default;
    };
    // Hand the key to Click to Type, which latches modifier caps and types the others.
    struct TypeKey {
        bool operator==(const TypeKey&) const = default;
    };
    // Post the clicked key without modifier flags.
    struct SendBareKey {
        bool operator==(const SendBareKey&) const = default;
    };
    struct Nothing {
        bool operator==(const Nothing&) const = default;
    };

    std::variant<SendWith, RunLayerKey, TypeKey, SendBareKey, Nothing> value;

    static ClickRoute sendWith(uint64_t extraFlags) { return {SendWith{extraFlags}}; }
    static ClickRoute runLayerKey(UUID layerID) { return {RunLayerKey{layerID}}; }
    static ClickRoute typeKey() { return {TypeKey{}}; }
    static ClickRoute sendBareKey() { return {SendBareKey{}}; }
    static ClickRoute nothing() { return {Nothing{}}; }

    bool operator==(const ClickRoute&) const = default;
};

namespace ClickRouter {

// Whether a layer assigns an action to a key.
using LayerHasKey = std::function<bool(const UUID& layer, KeyID key)>;

// fnKeys and sendsShownSet come from the labels shown now: an empty set and false when none are shown.
// Modifier caps always go to Click to Type, so they latch on every face.
ClickRoute route(KeyID key, const BoardFace& face, const KeySet& fnKeys, bool sendsShownSet,
                 const LayerHasKey& layerHasKey);

}  // namespace ClickRouter
}  // namespace orvanta

#include "core/faces/click_router.h"

#include "core/clicktyping/click_typist.h"
#include "core/combos/combo.h"

namespace orvanta::ClickRouter {

ClickRoute route(KeyID key, const BoardFace& face, const KeySet& fnKeys, bool sendsShownSet,
                 const LayerHasKey& layerHasKey) {
    if (ClickTypist::latchKeys().contains(key) || face.isKeys())
        return ClickRoute::typeKey();
    if (const BoardFace::Cheatsheet* sheet = face.asCheatsheet()) {
        if (sheet->pinned || sendsShownSet)
            return ClickRoute::sendWith(Combo(sheet->modifiers, key).eventFlags());
        return ClickRoute::typeKey();
    }
    if (const BoardFace::Layer* layer = face.asLayer()) {
        if (layerHasKey && layerHasKey(layer->id, key))
            return ClickRoute::runLayerKey(layer->id);
        return ClickRoute::nothing();
    }
    if (fnKeys.contains(key))
        return ClickRoute::sendWith(Combo(KeyModifiers::function, key).eventFlags());
    return ClickRoute::sendBareKey();
}

}  // namespace orvanta::ClickRouter

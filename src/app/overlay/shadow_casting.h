#pragma once
#include <memory>

#include "app/overlay/layer_host.h"
#include "app/overlay/panel_window.h"

namespace orvanta {

// A soft shadow shows only while a compositing manager draws the window: without one the window shows
// only pixels at least half opaque, and painting the shadow is work nobody sees. Tells the renderer that
// draws into `window` whether to cast its shadows, now and whenever a manager comes or goes, and then
// has `host` paint the picture again with them or without. The window keeps the call (one a window);
// the renderer is only looked at while it lives.
template <class Renderer>
void castShadowsWhileComposited(PanelWindow& window, LayerHost& host,
                                const std::shared_ptr<Renderer>& renderer) {
    renderer->setCastsShadow(window.composited());
    window.onComposited = [&host, weak = std::weak_ptr<Renderer>(renderer)](bool composited) {
        if (const std::shared_ptr<Renderer> drawing = weak.lock()) {
            drawing->setCastsShadow(composited);
            host.requestFrame();
        }
    };
}

}  // namespace orvanta

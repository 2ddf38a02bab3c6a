#pragma once
#include <memory>

#include "app/overlay/panel_window.h"

namespace orvanta {

// A soft shadow shows only while a compositing manager draws the window: without one the window shows
// only pixels at least half opaque, and painting the shadow is work nobody sees. Tells the renderer that
// draws into `window` whether to cast its shadows, now and whenever a manager comes or goes; the change
// to its tree has the window's host paint the picture again. The window keeps the call (one a window);
// the renderer is only told while it lives.
template <class Renderer>
void castShadowsWhileComposited(PanelWindow& window, const std::shared_ptr<Renderer>& renderer) {
    renderer->setCastsShadow(window.composited());
    window.onComposited = [weak = std::weak_ptr<Renderer>(renderer)](bool composited) {
        if (const std::shared_ptr<Renderer> drawing = weak.lock()) {
            drawing->setCastsShadow(composited);
        }
    };
}

}  // namespace orvanta

#pragma once
#include <optional>
#include <span>

#include "core/keys/percentiles.h"
#include "core/layers/layer_gate.h"

namespace orvanta {

// The layer controller's view of the tap that takes layer keys away from the front application.
class LayerTapping {
public:
    virtual ~LayerTapping() = default;
    // Installs the tap for these routes, or only replaces the routes while it is installed. Without
    // routes, or without the permission to see keys, nothing is installed.
    virtual void install(std::span<const LayerRoute> routes) = 0;
    virtual void uninstall() = 0;
    virtual bool isInstalled() const = 0;
    // How long the tap's event callback took, in microseconds; nothing before the first event.
    virtual std::optional<Percentiles> callbackMicros() const = 0;
    // Layer keys let through because the main thread was late; 0 again once it caught up.
    virtual long keysPassedWhileLate() const = 0;
};

}  // namespace orvanta

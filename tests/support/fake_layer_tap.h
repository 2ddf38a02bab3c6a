#pragma once
#include <optional>
#include <span>
#include <vector>

#include "core/layers/layer_tapping.h"

namespace orvanta::testing {

// A layer tap that keeps the routes it was given and can be refused, as the system refuses a tap
// without the permission to see keys.
class FakeLayerTap final : public LayerTapping {
public:
    void install(std::span<const LayerRoute> routes) override {
        ++installs;
        if (installed) {
            this->routes.assign(routes.begin(), routes.end());
            return;
        }
        if (routes.empty() || !canInstall)
            return;
        installed = true;
        this->routes.assign(routes.begin(), routes.end());
    }
    void uninstall() override {
        installed = false;
        routes.clear();
    }
    bool isInstalled() const override { return installed; }
    std::optional<Percentiles> callbackMicros() const override { return micros; }
    long keysPassedWhileLate() const override { return passedWhileLate; }

    bool canInstall = true;
    bool installed = false;
    int installs = 0;
    std::vector<LayerRoute> routes;
    std::optional<Percentiles> micros;
    long passedWhileLate = 0;
};

}  // namespace orvanta::testing

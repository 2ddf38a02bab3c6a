#pragma once
#include <functional>
#include <memory>

#include "app/overlay/overlay_surfaces.h"
#include "render/gfx/scene.h"

namespace orvanta {

// The drawing transactions of the layer engine on the main thread, in the scene of the overlay's window:
// a completion waits for a frame presented there.
class GfxDrawingTransactions final : public DrawingTransactions {
public:
    explicit GfxDrawingTransactions(std::shared_ptr<gfx::Scene> scene);

    void begin() override;
    void commit() override;
    void measure(uint64_t eventTimestampNs) override;
    void setPresentedHandler(std::function<void(uint64_t eventTimestampNs)> handler) override;

private:
    std::shared_ptr<gfx::Scene> scene_;
    // Shared with pending completions, which find it empty once the handler was cleared.
    std::shared_ptr<std::function<void(uint64_t)>> handler_;
};

}  // namespace orvanta

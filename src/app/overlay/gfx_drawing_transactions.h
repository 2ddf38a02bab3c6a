#pragma once
#include <functional>
#include <memory>

#include "app/overlay/overlay_surfaces.h"

namespace orvanta {

// The drawing transactions of the layer engine on the main thread.
class GfxDrawingTransactions final : public DrawingTransactions {
public:
    GfxDrawingTransactions();

    void begin() override;
    void commit() override;
    void measure(uint64_t eventTimestampNs) override;
    void setPresentedHandler(std::function<void(uint64_t eventTimestampNs)> handler) override;

private:
    // Shared with pending completions, which find it empty once the handler was cleared.
    std::shared_ptr<std::function<void(uint64_t)>> handler_;
};

}  // namespace orvanta

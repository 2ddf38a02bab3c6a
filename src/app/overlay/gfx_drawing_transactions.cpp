#include "app/overlay/gfx_drawing_transactions.h"

#include <utility>

#include "render/gfx/transaction.h"

namespace orvanta {

GfxDrawingTransactions::GfxDrawingTransactions(std::shared_ptr<gfx::Scene> scene)
    : scene_(std::move(scene)), handler_(std::make_shared<std::function<void(uint64_t)>>()) {}

void GfxDrawingTransactions::begin() {
    scene_->transactions().begin();
}

void GfxDrawingTransactions::commit() {
    scene_->transactions().commit();
}

void GfxDrawingTransactions::measure(uint64_t eventTimestampNs) {
    std::weak_ptr<std::function<void(uint64_t)>> handler = handler_;
    scene_->transactions().setCompletion([handler, eventTimestampNs] {
        if (auto live = handler.lock(); live && *live)
            (*live)(eventTimestampNs);
    });
}

void GfxDrawingTransactions::setPresentedHandler(std::function<void(uint64_t)> handler) {
    *handler_ = std::move(handler);
}

}  // namespace orvanta

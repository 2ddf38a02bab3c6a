#include "app/overlay/gfx_drawing_transactions.h"

#include "render/gfx/transaction.h"

namespace orvanta {

GfxDrawingTransactions::GfxDrawingTransactions()
    : handler_(std::make_shared<std::function<void(uint64_t)>>()) {}

void GfxDrawingTransactions::begin() {
    gfx::Transaction::begin();
}

void GfxDrawingTransactions::commit() {
    gfx::Transaction::commit();
}

void GfxDrawingTransactions::measure(uint64_t eventTimestampNs) {
    std::weak_ptr<std::function<void(uint64_t)>> handler = handler_;
    gfx::Transaction::setCompletion([handler, eventTimestampNs] {
        if (auto live = handler.lock(); live && *live)
            (*live)(eventTimestampNs);
    });
}

void GfxDrawingTransactions::setPresentedHandler(std::function<void(uint64_t)> handler) {
    *handler_ = std::move(handler);
}

}  // namespace orvanta

#pragma once
#include <memory>

#include "render/gfx/media_clock.h"
#include "render/gfx/transaction.h"

namespace orvanta::gfx {

// What one window or off-screen target shares between its compositor and the renderers that draw into it:
// the media clock every animation of its trees is timed by, and the transactions whose completions its
// compositor's frames release. A frame presented in one scene never releases another's completions.
class Scene final {
public:
    // Without a clock the scene reads the system's steady clock.
    explicit Scene(std::shared_ptr<const MediaClock> clock = nullptr);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static std::shared_ptr<Scene> make(std::shared_ptr<const MediaClock> clock = nullptr) {
        return std::make_shared<Scene>(std::move(clock));
    }

    double now() const { return clock_->now(); }
    const std::shared_ptr<const MediaClock>& clock() const { return clock_; }
    Transactions& transactions() { return transactions_; }

private:
    std::shared_ptr<const MediaClock> clock_;
    Transactions transactions_;
};

}  // namespace orvanta::gfx

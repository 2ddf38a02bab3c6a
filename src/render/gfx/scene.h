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

    // Changes made while one lives show nothing new at once (a released cap, whose fade starts where its
    // press left it): a host whose frame timer ticks within a frame anyway leaves them to that tick
    // rather than painting a frame of their own.
    class Unhurried final {
    public:
        explicit Unhurried(Scene& scene) : scene_(scene) { ++scene_.unhurried_; }
        ~Unhurried() { --scene_.unhurried_; }
        Unhurried(const Unhurried&) = delete;
        Unhurried& operator=(const Unhurried&) = delete;

    private:
        Scene& scene_;
    };
    bool isUnhurried() const { return unhurried_ > 0; }

private:
    std::shared_ptr<const MediaClock> clock_;
    Transactions transactions_;
    int unhurried_ = 0;
};

}  // namespace orvanta::gfx

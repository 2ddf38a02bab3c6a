#include "render/gfx/scene.h"

#include <utility>

namespace orvanta::gfx {

Scene::Scene(std::shared_ptr<const MediaClock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<SystemMediaClock>()) {}

}  // namespace orvanta::gfx

#pragma once
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "app/shell/hot_keys.h"

namespace orvanta::testing {

// Hot keys without a desktop: the test refuses combinations and presses and releases registered ones.
class FakeHotKeyPlatform final : public HotKeyPlatform {
public:
    std::set<std::pair<uint32_t, uint32_t>> refused;  // key code and modifiers

    std::expected<std::shared_ptr<void>, HotKeyGrabError> registerCombo(
        const HotKeyCombo& combo, std::function<void(const HotKeyEvent&)> handler) override {
        const std::pair key{combo.keyCode, combo.modifiers};
        if (refused.contains(key) || handlers_->contains(key))
            return std::unexpected(HotKeyGrabError::takenByAnotherApp);
        (*handlers_)[key] = std::make_shared<std::function<void(const HotKeyEvent&)>>(std::move(handler));
        std::weak_ptr<Handlers> handlers = handlers_;
        return std::shared_ptr<void>(nullptr, [handlers, key](void*) {
            if (auto held = handlers.lock())
                held->erase(key);
        });
    }

    bool isRegistered(const HotKeyCombo& combo) const {
        return handlers_->contains({combo.keyCode, combo.modifiers});
    }

    // What the desktop would do for a press or release of the combination; false when nothing holds it.
    bool deliver(const HotKeyCombo& combo, HotKeyEvent event) {
        auto it = handlers_->find({combo.keyCode, combo.modifiers});
        if (it == handlers_->end())
            return false;
        auto handler = it->second;
        (*handler)(event);
        return true;
    }

private:
    using Handlers =
        std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<std::function<void(const HotKeyEvent&)>>>;
    std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();
};

}  // namespace orvanta::testing

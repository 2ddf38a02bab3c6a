#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/keys/tap_system.h"

namespace orvanta {

// A tap system without a system: trust is a switch, creation can be refused, and every call on a port
// lands in one shared journal so that tests can check the order of start and stop.
class FakeTapSystem {
public:
    struct Creation {
        TapLocation location;
        TapPlacement placement;
        TapOptions options;
        uint64_t eventMask;
        TapCallback callback;
        void* userInfo;
    };

    class Port final : public TapPort {
    public:
        Port(std::shared_ptr<std::vector<std::string>> journal, int number)
            : journal_(std::move(journal)), number_(number) {}
        void addRunLoopSource() override { note("add source"); }
        void removeRunLoopSource() override { note("remove source"); }
        void invalidate() override { note("invalidate"); }
        void note(const std::string& what) { journal_->push_back(what + " " + std::to_string(number_)); }

    private:
        std::shared_ptr<std::vector<std::string>> journal_;
        int number_;
    };

    bool trusted = true;
    bool refuseCreation = false;
    std::vector<Creation> creations;
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();

    TapSystem system() {
        return TapSystem{
            [this] { return trusted; },
            [this](TapLocation location, TapPlacement placement, TapOptions options, uint64_t mask,
                   TapCallback callback, void* userInfo) -> std::shared_ptr<TapPort> {
                creations.push_back({location, placement, options, mask, callback, userInfo});
                if (refuseCreation)
                    return nullptr;
                auto port = std::make_shared<Port>(journal, static_cast<int>(creations.size()));
                port->note("create");
                return port;
            },
            [](TapPort& port, bool enabled) {
                static_cast<Port&>(port).note(enabled ? "enable" : "disable");
            },
        };
    }

    // Delivers one event or notice the way the system would, through the callback of the last tap made.
    const RawEvent* deliver(uint32_t type, const RawEvent* event) {
        const Creation& c = creations.back();
        return c.callback(type, event, c.userInfo);
    }
};

}  // namespace orvanta

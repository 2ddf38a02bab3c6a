#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/keys/tap_system.h"

namespace orvanta::testing {

// A port that only remembers what it was told.
class FakeTapPort final : public TapPort {
public:
    void enable(bool enabled) override { enables.push_back(enabled); }
    std::vector<bool> enables;
};

// A tap system without a system: trust is a switch, creation can be refused, and every call on a port
// lands in one shared journal so that tests can check the order of start and stop.
class FakeTapSystem {
public:
    struct Creation {
        TapRequest request;
        TapListener listener;
    };

    class Port final : public TapPort {
    public:
        Port(std::shared_ptr<std::vector<std::string>> journal, int number)
            : journal_(std::move(journal)), number_(number) {}
        ~Port() override { note("destroy"); }
        void enable(bool enabled) override { note(enabled ? "enable" : "disable"); }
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
            [this](const TapRequest& request, TapListener listener) -> std::unique_ptr<TapPort> {
                creations.push_back({request, std::move(listener)});
                if (refuseCreation)
                    return nullptr;
                auto port = std::make_unique<Port>(journal, static_cast<int>(creations.size()));
                port->note("create");
                return port;
            },
        };
    }

    // Delivers one event or notice the way the system would, through the listener of the last tap made.
    TapVerdict deliver(const TapInput& input) {
        // A copy: the listener may drop the tap it serves.
        TapListener listener = creations.back().listener;
        return listener(input);
    }
};

}  // namespace orvanta::testing

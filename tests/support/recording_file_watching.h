#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shortcuts/keybindings/file_watching.h"

namespace orvanta::testing {

// Records what is watched and lets the test report changes as the live watcher would.
class RecordingFileWatching final : public FileWatching {
public:
    struct Watch {
        std::vector<std::string> paths;
        std::function<void(std::vector<std::string>)> onChange;
        std::shared_ptr<bool> live = std::make_shared<bool>(true);
    };

    std::unique_ptr<WatchToken> watch(const std::vector<std::string>& paths,
                                      std::function<void(std::vector<std::string>)> onChange) override {
        watches.push_back({paths, std::move(onChange)});
        return std::make_unique<Token>(watches.back().live);
    }

    // The paths of the watch now held, or nothing.
    const Watch* current() const {
        for (auto it = watches.rbegin(); it != watches.rend(); ++it)
            if (*it->live)
                return &*it;
        return nullptr;
    }
    // Reports the paths to the watch now held; answers false when none is held.
    bool report(std::vector<std::string> paths) const {
        const Watch* watch = current();
        if (!watch)
            return false;
        watch->onChange(std::move(paths));
        return true;
    }

    std::vector<Watch> watches;

private:
    struct Token final : WatchToken {
        explicit Token(std::shared_ptr<bool> live) : live(std::move(live)) {}
        ~Token() override { *live = false; }
        std::shared_ptr<bool> live;
    };
};

}  // namespace orvanta::testing

#pragma once
#include "shortcuts/keybindings/file_watching.h"

namespace orvanta {

// FileWatching on inotify: one watching thread per watch, changes gathered for `latency` seconds after
// the first of a burst and handed over together. A path that does not exist yet is watched through its
// nearest existing folder, and the watches follow folders as they appear and go.
class InotifyWatcher final : public FileWatching {
public:
    static constexpr double defaultLatency = 0.3;
    explicit InotifyWatcher(double latency = defaultLatency) : latency_(latency) {}

    std::unique_ptr<WatchToken> watch(const std::vector<std::string>& paths,
                                      std::function<void(std::vector<std::string>)> onChange) override;

private:
    double latency_;
};

}  // namespace orvanta

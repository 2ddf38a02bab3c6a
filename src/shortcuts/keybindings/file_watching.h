#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {

// Held by whoever watches; dropping it ends the watch, and no callback arrives after that.
class WatchToken {
public:
    virtual ~WatchToken() = default;
};

// Watches folders (and single files) for changes of what lies in them.
class FileWatching {
public:
    virtual ~FileWatching() = default;
    // `onChange` gets the changed paths, possibly several and the same one twice, on a thread of the
    // watcher's; a list with no paths gives a token that never calls back.
    virtual std::unique_ptr<WatchToken> watch(const std::vector<std::string>& paths,
                                              std::function<void(std::vector<std::string>)> onChange) = 0;
};

}  // namespace orvanta

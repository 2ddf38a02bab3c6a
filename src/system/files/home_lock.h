#pragma once
#include <filesystem>

#include "system/files/file_handle.h"

namespace orvanta {

// A hold on the person's home, so that two programs never write the same files at once: an exclusive
// flock on a small file in the program's config folder. It does not depend on the session bus, which a
// second start may not share with the first (cron, ssh, another session). The kernel lets go of it when
// the holder ends in any way, so the file a crashed program leaves behind blocks nothing.
class HomeLock final {
public:
    enum class State {
        held,           // this process holds the home
        heldByAnother,  // another process holds it
        unavailable,    // the file could not be opened nor made (a read-only or full disk): no guard
    };

    // The lock file of this home: $XDG_CONFIG_HOME/orvanta/instance.lock.
    static std::filesystem::path standardFile();
    // Tries once, without waiting; the folder is made when it is missing.
    static HomeLock take(const std::filesystem::path& file);

    HomeLock() = default;
    State state() const { return state_; }

private:
    HomeLock(FileHandle file, State state) : file_(std::move(file)), state_(state) {}

    FileHandle file_;
    State state_ = State::unavailable;
};

}  // namespace orvanta

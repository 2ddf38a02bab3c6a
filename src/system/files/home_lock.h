#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "system/files/file_handle.h"

namespace orvanta {

// A hold on the person's home, so that two programs never write the same files at once. It does not
// depend on the session bus, which a second start may not share with the first (cron, ssh, another
// session), and the kernel lets go of every part of it when the holder ends in any way, so what a crashed
// program leaves behind blocks nothing. Three parts, each taken when it can be:
//  - an exclusive flock on a small file in the program's config folder;
//  - when that file cannot be opened (owned by another user after a start with sudo, a read-only folder),
//    the same on a file in the runtime folder named after the home;
//  - a name in the abstract socket space of the machine, named after the person and the home, which the
//    holder keeps bound and listening: whatever the files allow, a start finds a program that answers
//    for its home there.
// A start is refused when another holds any of them. Anyone may bind a name in that space, so the name
// refuses a start only when its holder is a process of the same user, as the kernel tells of the one
// listening there; any other holder is passed over (see passedOver).
class HomeLock final {
public:
    enum class State {
        held,           // this process holds the home
        heldByAnother,  // another process holds it
        unavailable,    // no part of it could be taken: no guard
    };

    struct Places {
        std::filesystem::path file;      // in the config folder
        std::filesystem::path fallback;  // in the runtime folder; empty: none
        std::string answering;           // the abstract socket's name, without its leading NUL; empty: none
    };

    // This home's: $XDG_CONFIG_HOME/orvanta/instance.lock, $XDG_RUNTIME_DIR/orvanta-home-<key>.lock and
    // "com.brindlewick.orvanta.home-<uid>-<key>", the key a digest of the config folder's real path and
    // the uid the process runs as.
    static Places standardPlaces();
    // The key of a home as standardPlaces gives it: 16 hex digits.
    static std::string homeKey(const std::filesystem::path& configFolder);
    // Tries once, without waiting; the folders are made when they are missing.
    static HomeLock take(const Places& places);
    static HomeLock take(const std::filesystem::path& file) { return take(Places{file, {}, {}}); }

    HomeLock() = default;
    State state() const { return state_; }
    // Which part holds it, for the log: "config", "runtime", "answering" or "".
    const std::string& heldBy() const { return heldBy_; }
    // For the log: the name was held by a process of another user (its uid; -1 when the holder does not
    // listen, or cannot be asked), which did not count.
    std::optional<long> passedOver() const { return passedOver_; }

    // The name's socket, which a start knocks at to learn who holds it (-1: not held), and what lets the
    // knocks go, so that they never fill its queue.
    int answeringSocket() const { return answering_.get(); }
    void letKnocksGo() const;

private:
    FileHandle file_;
    FileHandle answering_;
    State state_ = State::unavailable;
    std::string heldBy_;
    std::optional<long> passedOver_;
};

}  // namespace orvanta

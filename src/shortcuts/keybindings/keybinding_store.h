#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/shortcuts/file_binding.h"
#include "shortcuts/keybindings/file_watching.h"
#include "shortcuts/keybindings/keybinding_reader.h"
#include "shortcuts/keybindings/path_policy.h"
#include "system/scheduling/task_queue.h"

namespace orvanta {

// What one load of a file gave.
struct FileLoad {
    enum class Kind { data, notAFile, missing, unreadable, tooLarge };
    Kind kind = Kind::missing;
    std::string data;

    // Opens without following any link and without blocking, reads regular files only, and never reads
    // more than limit + 1 bytes.
    static FileLoad load(const std::string& path, std::size_t limit);
};

// The one place the program gets the bindings people wrote into other programs' keybinding files. It
// reads, on its serial queue, the files of every reader whose application is installed, watches their
// folders, reads again what changed, and tells its subscriber which applications' bindings changed.
// It never writes, moves or creates a file.
class KeybindingStore final : public std::enable_shared_from_this<KeybindingStore> {
public:
    static constexpr std::size_t maxFileBytes = KeybindingReader::defaultMaxBytes;

    struct Note {
        enum class Kind { oversize, protectedFolder, outsideConfig };
        Kind kind = Kind::oversize;
        std::string reader;
        std::string file;
        bool operator==(const Note&) const = default;
    };

    struct Stamp {
        int64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t seconds = 0;
        int64_t nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
        // A stat of the path that does not follow a final link; nothing when it fails.
        static std::optional<Stamp> of(const std::string& path);
    };

    struct Seen {
        bool refused = false;
        std::string target;
        std::optional<Stamp> stamp;
        bool operator==(const Seen&) const = default;
    };

    // One reader as the last complete pass left it (for tools and tests).
    struct ReaderState {
        std::string id;
        bool active = false;
        std::vector<FileBinding> bindings;
        std::vector<std::string> files;  // the files the bindings come from, as on disk
        std::optional<std::string> unreadable;
    };

    using Readers = std::vector<std::shared_ptr<const KeybindingReader>>;
    using IsInstalled = std::function<bool(const std::string& bundleID)>;
    using NoteSink = std::function<void(const Note&)>;
    using After = std::function<void(double seconds, std::function<void()> work)>;
    using OnChange = std::function<void(const std::set<std::string>& bundleIDs)>;

    // Without `after`, delayed passes go through the queue's own delay.
    static std::shared_ptr<KeybindingStore> make(Readers readers, HomeFolders home, IsInstalled isInstalled,
                                                 std::shared_ptr<FileWatching> watcher,
                                                 std::shared_ptr<TaskQueue> queue, NoteSink note = log,
                                                 PathPolicy::ProbeFunction probe = PathPolicy::lstatProbe,
                                                 After after = {});

    // The first pass, once; later calls do nothing. Returns at once.
    void start();
    // Called on the queue with the non-empty set of bundle identifiers whose bindings or unreadable file
    // changed; a subscriber on another thread hops there itself.
    void setOnChange(OnChange onChange);
    // Never waits for a pass: empty while the reader is not active or has not finished a pass.
    std::vector<FileBinding> bindings(std::string_view bundleID) const;
    // The last component of the file that made the reader's last pass fail.
    std::optional<std::string> unreadableFile(std::string_view bundleID) const;
    std::vector<ReaderState> readerStates() const;

    static void log(const Note& note);

private:
    struct State {
        OnChange onChange;
        bool started = false;
        std::set<std::size_t> active;
        std::set<std::size_t> checking;
        std::map<std::size_t, std::vector<FileBinding>> bindings;
        std::map<std::size_t, std::string> unreadable;
        std::map<std::size_t, std::vector<std::string>> used;
    };
    struct Watch {
        std::set<std::size_t> waiting;
        std::map<std::size_t, std::map<std::string, Seen>> seen;
        std::map<std::size_t, std::vector<std::string>> included;
        std::map<std::size_t, std::set<std::string>> triggers;
        std::map<std::size_t, std::set<std::string>> places;
        std::map<std::size_t, std::set<std::string>> listings;
        std::set<std::string> watched;
        std::unique_ptr<WatchToken> token;
        std::set<std::string> noted;
    };
    struct Located {
        enum class Kind { unplaced, refused, file, changed };
        Kind kind = Kind::unplaced;
        std::string target;  // unplaced: the path after "~" expansion
        std::string name;
        std::string resolved;
    };

    KeybindingStore(Readers readers, HomeFolders home, IsInstalled isInstalled,
                    std::shared_ptr<FileWatching> watcher, std::shared_ptr<TaskQueue> queue, NoteSink note,
                    PathPolicy::ProbeFunction probe, After after);

    std::optional<std::size_t> readerIndex(std::string_view bundleID) const;
    bool installed(std::size_t index) const;
    std::set<std::string> idsOf(std::size_t index) const;
    void firstPass();
    void checkInstalled(std::size_t index);
    void report(const std::set<std::string>& ids);
    void rewatch();
    void changed(const std::vector<std::string>& paths);
    void settled(std::size_t index);
    void noteOnce(const Note& note, const std::string& path);
    bool reread(std::size_t index);
    Located locate(const std::string& path, const PathPolicy::Home& home) const;
    bool unchanged(std::size_t index, const std::vector<std::string>& candidates,
                   const PathPolicy::Home& home) const;
    static std::string place(const std::string& path, const PathPolicy::Home& home);
    // Whether a place is worth a watch: it exists, or a folder of it below the home folder does. A
    // missing one is watched through its nearest existing folder, and the home folder itself would bring
    // every change of every file in it.
    bool worthWatching(const std::string& place, const PathPolicy::Home& home) const;

    const Readers readers_;
    std::unordered_map<std::string, std::size_t> readerByBundleID_;
    const HomeFolders home_;
    const IsInstalled isInstalled_;
    const std::shared_ptr<FileWatching> watcher_;
    const std::shared_ptr<TaskQueue> queue_;
    const NoteSink note_;
    const PathPolicy::ProbeFunction probe_;
    const After after_;

    mutable std::mutex mutex_;
    mutable State state_;
    Watch watch_;  // on the queue only
};

}  // namespace orvanta

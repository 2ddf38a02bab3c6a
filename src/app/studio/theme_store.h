#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/theme/theme.h"
#include "system/files/file_error.h"
#include "system/loop/main_thread_queue.h"
#include "system/scheduling/task_queue.h"

namespace orvanta {

enum class ThemeStoreError { tooLarge, notATheme, couldNotSave };
std::string_view caseName(ThemeStoreError error);

// A losing copy of an own theme found in two files, set aside under a new name.
struct KeptCopy {
    std::string keptAs;
    std::string themeName;
    bool operator==(const KeptCopy&) const = default;
};

// What one read of the Themes folder found.
struct ThemeStoreLoad {
    std::vector<Theme> themes;              // one per own id, in display order
    std::vector<std::string> keptAside;     // new names of what did not read as a theme file, sorted
    std::vector<KeptCopy> keptCopies;       // sorted by keptAs
    std::vector<std::string> couldNotOpen;  // left untouched, in folder order
    bool folderUnreadable = false;          // the folder is there but could not be listed
    bool operator==(const ThemeStoreLoad&) const = default;
};

// The only code that touches the person's own theme files: one file per theme in the Themes folder,
// named by the theme's id. Whatever cannot be read is left alone or set aside under a new name, never
// overwritten or deleted. Reads and writes of the folder happen on the store's serial queue; answers
// come on the main thread. Made with std::make_shared: queued work holds the store weakly.
class ThemeStore final : public std::enable_shared_from_this<ThemeStore> {
public:
    using Result = std::expected<void, ThemeStoreError>;
    using Completion = std::function<void(Result)>;
    using Trash = std::function<std::expected<void, FileError>(const std::filesystem::path&)>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // `trash` defaults to the desktop's Trash, `now` (the stamp of files set aside) to the system clock.
    ThemeStore(std::filesystem::path directory, std::shared_ptr<TaskQueue> queue,
               std::shared_ptr<MainThreadQueue> main, Trash trash = {}, Clock now = {});

    // <support folder>/Themes, worked out on each call; never created here.
    static std::filesystem::path standardDirectory();

    const std::filesystem::path& directory() const { return directory_; }
    TaskQueue& queue() const { return *queue_; }
    MainThreadQueue& mainQueue() const { return *main_; }

    // Reads the folder on the store's queue and answers on the main thread, once.
    void loadAll(std::function<void(ThemeStoreLoad)> done);
    // The same read, on the caller's thread (tools and the queue's own work).
    ThemeStoreLoad readFolder();
    // One own theme from its file, before the folder is read; sets nothing aside and moves nothing.
    std::optional<Theme> loadOne(const std::string& id);
    // Something stands under the id's current or former file name.
    bool hasFile(const std::string& id) const;
    // Told, on the main thread, the new name of a file a write had to set aside.
    void onKeptAside(std::function<void(std::string)> handler);

    // Queues a write; several saves of one id before it runs are written once, with the last theme,
    // and every completion hears that one result. A write that fails stays pending.
    void save(const Theme& theme, Completion done);
    // A write of the id waits or failed and stays to be written.
    bool isPending(const std::string& id);
    // Writes every pending theme now, on the caller's thread; true when all were written.
    bool writePendingNow();
    // Moves the id's files to the Trash and drops a save still waiting to be written.
    std::expected<void, FileError> moveToTrash(const std::string& id);
    // Reads a shared theme file and answers it under `newID` with a name not among `takenNames`;
    // writes nothing. Synchronous: the owner runs it on the store's queue.
    std::expected<Theme, ThemeStoreError> importTheme(const std::filesystem::path& from,
                                                      const std::vector<std::string>& takenNames,
                                                      const std::string& newID);
    // Writes the theme to a file the person chose, replacing what is there, on the store's queue.
    void exportTheme(const Theme& theme, std::filesystem::path to, Completion done);

private:
    struct State {
        std::map<std::string, Theme> pending;
        std::map<std::string, std::vector<Completion>> waiters;
        std::function<void(std::string)> onKeptAside;
        std::map<std::string, std::filesystem::path> files;
    };

    std::filesystem::path canonicalPath(std::string_view id) const;
    std::filesystem::path formerPath(std::string_view id) const;
    std::optional<std::string> keepAside(const std::filesystem::path& file);
    std::optional<std::string> keepAsideIfUnchanged(const std::filesystem::path& file,
                                                    std::optional<std::int64_t> since);
    Result write(const Theme& theme);
    void writeJob(const std::string& id);
    void answer(std::vector<Completion> completions, Result result);

    std::filesystem::path directory_;
    std::shared_ptr<TaskQueue> queue_;
    std::shared_ptr<MainThreadQueue> main_;
    Trash trash_;
    Clock now_;
    std::mutex stateLock_;
    State state_;
    // Held around every change of a file in the folder; the state lock is only ever taken inside it.
    std::mutex fileLock_;
};

}  // namespace orvanta

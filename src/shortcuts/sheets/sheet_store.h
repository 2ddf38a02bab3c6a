#pragma once
#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/json/json_value.h"
#include "core/shortcuts/sheet_codec.h"
#include "core/shortcuts/sheet_overrides.h"
#include "system/files/file_error.h"

namespace orvanta {

// Why a sheet could not be saved, imported or exported: the sheet's own fault, the JSON writer's, or
// the file system's.
using SheetStoreError = std::variant<SheetError, JSONError, FileError>;
// One line for logs and alerts.
std::string describe(const SheetStoreError& error);

// The person's cheatsheet edits on disk: one sheet file per application, read through a cache keyed
// by the file's modification time. A file that is there but cannot be used is never overwritten: it is
// kept aside under a new name before a save would replace it. Safe to call from any thread; the lock
// is held only for the cache, never across file access.
class SheetStore {
public:
    using Trash = std::function<std::expected<void, FileError>(const std::filesystem::path&)>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The largest sheet file that is read.
    static constexpr std::size_t maxFileBytes = 1'048'576;
    // "Sheets" in the support folder.
    static std::filesystem::path standardDirectory();

    // One reading of one application's sheet file.
    struct Read {
        std::optional<SheetOverrides> sheet;  // only when it read and names the same application
        bool unreadable = false;              // a file is there but cannot be used
        std::optional<std::filesystem::file_time_type> date;
        std::optional<std::filesystem::path> file;

        bool operator==(const Read&) const = default;
    };

    // No trash: the desktop's trash. No clock: the system clock. Touches no file.
    explicit SheetStore(std::filesystem::path directory, Trash trash = {}, Clock now = {});

    const std::filesystem::path& directory() const { return directory_; }

    std::optional<SheetOverrides> overrides(std::string_view bundleID) const;
    bool isUnreadable(std::string_view bundleID) const;
    std::expected<void, SheetStoreError> save(const SheetOverrides& sheet);
    // Both the current and the former file go to the trash, the former first.
    std::expected<void, FileError> remove(std::string_view bundleID);
    // Reads a file the person chose; which application it names is the caller's business.
    std::expected<SheetOverrides, SheetStoreError> importSheet(const std::filesystem::path& file) const;
    std::expected<void, SheetStoreError> exportSheet(const SheetOverrides& sheet,
                                                     const std::filesystem::path& destination) const;
    // The applications that have a sheet file, readable or not, sorted.
    std::vector<std::string> savedBundleIDs() const;

    // The file names an application's sheet may have: the current one, then the former one.
    static std::string fileName(std::string_view bundleID);
    static std::string formerFileName(std::string_view bundleID);

private:
    struct Source {
        std::filesystem::path file;
        std::filesystem::file_time_type date;
    };
    std::optional<Source> source(std::string_view bundleID) const;
    Read current(std::string_view bundleID) const;
    Read read(std::string_view bundleID) const;
    std::expected<void, FileError> keepAside(const std::filesystem::path& file) const;

    std::filesystem::path directory_;
    Trash trash_;
    Clock now_;
    mutable std::mutex lock_;
    mutable std::unordered_map<std::string, Read> cache_;
};

// At most the cap plus one byte of a regular file, opened without blocking; a larger file fails with
// notJSON before it is decoded.
std::expected<SheetOverrides, SheetStoreError> loadSheetFile(const std::filesystem::path& file);

}  // namespace orvanta

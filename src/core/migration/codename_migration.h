#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// What the one-time move from the former name does, decided from what the mover found. The mover
// (in the application shell) reads the former user-defaults domain and the support folders, carries
// the plan out and records its progress; nothing here touches a store or a file.
namespace CodenameMigration {

// Present in the current domain once the move has finished; any value counts.
inline constexpr std::string_view doneKey = "codenameMigration.v1";
// Integer: how many attempts to copy the support folder have failed so far.
inline constexpr std::string_view folderPendingKey = "codenameMigration.v1.folderPending";
// The raw value of the FolderSkip for which the folder was not brought over.
inline constexpr std::string_view folderSkippedKey = "codenameMigration.v1.folderSkipped";
inline constexpr int maxFolderAttempts = 2;

// The former window-frame keys to the current ones ("NSWindow Frame " and the frame autosave name).
const std::map<std::string, std::string>& frameKeys();

// Why the former support folder was not brought over. The raw values are the case names.
enum class FolderSkip : uint8_t {
    copyFailed,              // both attempts failed; no further one is made
    orvantaFolderMadeSince,  // after a failed copy the program made a folder of its own, never overwritten
    oldFolderGone,           // the former folder went away before the second attempt
    earlierFolderInTheWay,   // found by the mover: a current folder could not be set aside
    links,                   // found by the mover: the former folder is or holds a symbolic link
};

std::span<const FolderSkip, 5> allFolderSkips();
std::string_view rawValue(FolderSkip skip);
std::optional<FolderSkip> folderSkipFromRawValue(std::string_view text);

struct Plan {
    std::vector<std::string> keys;               // former-domain keys to copy, ascending
    std::map<std::string, std::string> renamed;  // of keys, those stored under a new name
    bool copiesFolder = false;
    bool keepsAsideExistingFolder = false;  // a current folder exists and must be set aside first
    std::optional<FolderSkip> skipsFolder;  // to be recorded under folderSkippedKey

    bool operator==(const Plan&) const = default;
};

// Keys of the desktop's own frameworks that the former domain may hold and that are never copied;
// the former window-frame keys begin like them but are copied.
bool isSystemKey(std::string_view key);

// None when there is nothing to do. oldKeys are the former domain's keys (empty when it is absent),
// done whether the current domain holds doneKey, failedFolderAttempts the integer under
// folderPendingKey (0 when absent), and the two folders whether they exist.
std::optional<Plan> plan(const std::set<std::string>& oldKeys, bool done, int64_t failedFolderAttempts,
                         bool oldFolderExists, bool newFolderExists);

// Whether the folder is tried again after the failed attempt with this number.
constexpr bool triesAgain(int64_t afterFailedAttempt) {
    return afterFailedAttempt < maxFolderAttempts;
}

}  // namespace CodenameMigration

}  // namespace orvanta

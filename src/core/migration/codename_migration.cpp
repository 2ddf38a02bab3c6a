#include "core/migration/codename_migration.h"

#include <array>

#include "core/brand.h"

namespace orvanta::CodenameMigration {
namespace {

constexpr std::array<FolderSkip, 5> folderSkips{FolderSkip::copyFailed, FolderSkip::orvantaFolderMadeSince,
                                                FolderSkip::oldFolderGone, FolderSkip::earlierFolderInTheWay,
                                                FolderSkip::links};
constexpr std::array<std::string_view, 5> folderSkipNames{"copyFailed", "orvantaFolderMadeSince",
                                                          "oldFolderGone", "earlierFolderInTheWay", "links"};

constexpr std::string_view framePrefix = "NSWindow Frame ";

Plan skipping(FolderSkip reason) {
    Plan skip;
    skip.skipsFolder = reason;
    return skip;
}

}  // namespace

const std::map<std::string, std::string>& frameKeys() {
    static const std::map<std::string, std::string> keys = [] {
        std::map<std::string, std::string> built;
        for (const auto& [former, current] : LegacyNames::frameAutosaveNames())
            built.emplace(std::string(framePrefix) + former, std::string(framePrefix) + current);
        return built;
    }();
    return keys;
}

std::span<const FolderSkip, 5> allFolderSkips() {
    return folderSkips;
}

std::string_view rawValue(FolderSkip skip) {
    return folderSkipNames[static_cast<std::size_t>(skip)];
}

std::optional<FolderSkip> folderSkipFromRawValue(std::string_view text) {
    for (FolderSkip skip : folderSkips)
        if (rawValue(skip) == text)
            return skip;
    return std::nullopt;
}

bool isSystemKey(std::string_view key) {
    if (key.starts_with("NS") && !frameKeys().contains(std::string(key)))
        return true;
    return key.starts_with("Apple") || key.starts_with("com.apple.");
}

std::optional<Plan> plan(const std::set<std::string>& oldKeys, bool done, int64_t failedFolderAttempts,
                         bool oldFolderExists, bool newFolderExists) {
    if (done)
        return std::nullopt;
    // After a failed copy the keys are already in place; only the folder is still in question.
    if (failedFolderAttempts >= maxFolderAttempts)
        return skipping(FolderSkip::copyFailed);
    if (failedFolderAttempts >= 1) {
        if (!oldFolderExists)
            return skipping(FolderSkip::oldFolderGone);
        if (newFolderExists)
            return skipping(FolderSkip::orvantaFolderMadeSince);
        Plan again;
        again.copiesFolder = true;
        return again;
    }
    Plan first;
    // std::set is already in ascending byte order, the order the mover copies in.
    for (const std::string& key : oldKeys)
        if (!isSystemKey(key))
            first.keys.push_back(key);
    if (first.keys.empty() && !oldFolderExists)
        return std::nullopt;
    for (const auto& [former, current] : frameKeys())
        if (oldKeys.contains(former))
            first.renamed.emplace(former, current);
    first.copiesFolder = oldFolderExists;
    first.keepsAsideExistingFolder = oldFolderExists && newFolderExists;
    return first;
}

}  // namespace orvanta::CodenameMigration

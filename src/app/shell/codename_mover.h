#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/migration/codename_migration.h"
#include "system/defaults/user_defaults.h"

namespace orvanta {

// Brings a person's settings and support folder over from the former product name, once. It runs first
// at launch, before any store reads anything. What to do is the plan's (CodenameMigration); this carries
// it out, does the file work and keeps the progress markers in the current domain. The former domain
// and folder are only read.
class CodenameMover {
public:
    struct Outcome {
        int64_t copiedKeys = 0;  // keys in the plan (those the current domain already held stay as they were)
        bool copiedFolder = false;           // the folder was copied in this run
        std::optional<std::string> problem;  // one sentence for the person
        bool operator==(const Outcome&) const = default;
    };

    // File work, each answering an empty error code on success.
    using CopyItem =
        std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>;
    // Moves without ever replacing what is at the destination.
    using MoveItem =
        std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>;
    using Trash = std::function<std::error_code(const std::filesystem::path& item)>;
    using Now = std::function<std::chrono::system_clock::time_point()>;

    // The sentences for the person.
    struct Problem {
        enum class Stage { copying, puttingInPlace };
        enum class Leftover { none, trashed, leftBeside };

        static std::string lead();
        static std::string bringOver();
        static std::string words(CodenameMigration::FolderSkip reason);
        static std::string copyFailed(Stage stage, Leftover leftover, bool triesAgain);
        static std::string movedByAnotherLaunch(Leftover leftover);
    };

    // `old` is the former domain, or null when there is none.
    CodenameMover(const UserDefaults* old, UserDefaults& current, std::filesystem::path oldFolder,
                  std::filesystem::path newFolder, CopyItem copyItem, MoveItem moveItem, Trash trash,
                  Now now);

    // On the given domains, the real support folders and the real file operations.
    static CodenameMover live(const UserDefaults* old, UserDefaults& current);

    // Does whatever part of the move is due; nothing when there was nothing to do.
    std::optional<Outcome> runIfNeeded();

    // The live file work: a recursive copy that never follows or makes links, a move that never
    // replaces, and the desktop's Trash.
    static std::error_code copyRecursively(const std::filesystem::path& from,
                                           const std::filesystem::path& to);
    static std::error_code moveWithoutReplacing(const std::filesystem::path& from,
                                                const std::filesystem::path& to);
    static std::error_code moveToTrash(const std::filesystem::path& item);

    // The folder itself is a link, or anything inside it is; unreadable items count as no link.
    static bool holdsLinks(const std::filesystem::path& folder);
    // The name itself when nothing is at that path in the folder, else name-2, name-3...
    static std::filesystem::path freeName(const std::filesystem::path& folder, const std::string& name);

private:
    struct FolderResult;
    FolderResult copyFolder(bool keepingAside, int64_t failedBefore);
    void finish(std::optional<CodenameMigration::FolderSkip> reason);
    std::string stamp() const;

    const UserDefaults* old_;
    UserDefaults& current_;
    std::filesystem::path oldFolder_;
    std::filesystem::path newFolder_;
    CopyItem copyItem_;
    MoveItem moveItem_;
    Trash trash_;
    Now now_;
};

}  // namespace orvanta

#include "app/shell/codename_mover.h"

#include <cerrno>
#include <ctime>
#include <set>
#include <utility>
#include <vector>

#include "core/brand.h"
#include "core/log/log.h"
#include "system/files/atomic_file.h"

namespace orvanta {
namespace fs = std::filesystem;
using CodenameMigration::FolderSkip;

namespace {

const Logger& codenameMoverLog() {
    static const Logger logger(LogCategory::codenameMove);
    return logger;
}

std::string productName() {
    return std::string(Brand::name);
}

bool isMarker(std::string_view key) {
    return key == CodenameMigration::doneKey || key == CodenameMigration::folderPendingKey ||
           key == CodenameMigration::folderSkippedKey;
}

bool existsAt(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

DefaultsDate dateOf(std::chrono::system_clock::time_point time) {
    return DefaultsDate{std::chrono::duration<double>(time.time_since_epoch()).count()};
}

}  // namespace

struct CodenameMover::FolderResult {
    enum class Kind { copied, triesAgain, movedByAnotherLaunch, skipped };
    Kind kind = Kind::copied;
    int64_t attempts = 0;
    std::optional<FolderSkip> reason;
    std::optional<std::string> problem;
};

CodenameMover::CodenameMover(const UserDefaults* old, UserDefaults& current, fs::path oldFolder,
                             fs::path newFolder, CopyItem copyItem, MoveItem moveItem, Trash trash, Now now)
    : old_(old),
      current_(current),
      oldFolder_(std::move(oldFolder)),
      newFolder_(std::move(newFolder)),
      copyItem_(std::move(copyItem)),
      moveItem_(std::move(moveItem)),
      trash_(std::move(trash)),
      now_(std::move(now)) {}

CodenameMover CodenameMover::live(const UserDefaults* old, UserDefaults& current) {
    const fs::path newFolder = Brand::supportFolder();
    return CodenameMover(old, current, newFolder.parent_path() / std::string(LegacyNames::supportFolderName),
                         newFolder, copyRecursively, moveWithoutReplacing, moveToTrash,
                         [] { return std::chrono::system_clock::now(); });
}

std::optional<CodenameMover::Outcome> CodenameMover::runIfNeeded() {
    if (current_.value(CodenameMigration::doneKey))
        return std::nullopt;
    const std::optional<double> pending = current_.number(CodenameMigration::folderPendingKey);
    // Settings of the current name's own mean the person has used it already: a former domain that shows
    // up later must never overwrite them, so the move is over before it began.
    if (!current_.value(CodenameMigration::folderPendingKey)) {
        for (const std::string& key : current_.keys())
            if (!isMarker(key)) {
                current_.set(CodenameMigration::doneKey, dateOf(now_()));
                return std::nullopt;
            }
    }
    const int64_t failedAttempts = pending ? static_cast<int64_t>(*pending) : 0;
    std::set<std::string> oldKeys;
    if (old_ != nullptr)
        for (std::string& key : old_->keys())
            oldKeys.insert(std::move(key));
    std::error_code error;
    const bool oldFolderExists = fs::is_directory(oldFolder_, error);
    const bool newFolderExists = existsAt(newFolder_);

    const auto plan =
        CodenameMigration::plan(oldKeys, false, failedAttempts, oldFolderExists, newFolderExists);
    if (!plan)
        return std::nullopt;

    for (const std::string& key : plan->keys) {
        auto renamed = plan->renamed.find(key);
        const std::string& target = renamed == plan->renamed.end() ? key : renamed->second;
        if (current_.value(target))
            continue;
        if (auto value = old_ ? old_->value(key) : std::nullopt)
            current_.set(target, std::move(*value));
    }

    Outcome outcome;
    outcome.copiedKeys = static_cast<int64_t>(plan->keys.size());
    std::string folderText;
    auto finishedWithout = [](FolderSkip reason) {
        return "not copied, the move finished without it (" +
               std::string(CodenameMigration::rawValue(reason)) + ")";
    };
    if (plan->skipsFolder) {
        outcome.problem = Problem::words(*plan->skipsFolder);
        finish(plan->skipsFolder);
        folderText = finishedWithout(*plan->skipsFolder);
    } else if (!plan->copiesFolder) {
        finish(std::nullopt);
        folderText = "none";
    } else {
        FolderResult result = copyFolder(plan->keepsAsideExistingFolder, failedAttempts);
        outcome.problem = result.problem;
        switch (result.kind) {
            case FolderResult::Kind::copied:
                finish(std::nullopt);
                outcome.copiedFolder = true;
                folderText = "copied";
                break;
            case FolderResult::Kind::triesAgain:
                current_.set(CodenameMigration::folderPendingKey, static_cast<double>(result.attempts));
                folderText = "not copied, tried once more at the next launch";
                break;
            case FolderResult::Kind::movedByAnotherLaunch:
                folderText = "copied by another launch";
                break;
            case FolderResult::Kind::skipped:
                finish(result.reason);
                folderText = finishedWithout(*result.reason);
                break;
        }
    }
    codenameMoverLog().notice("codename move: {} keys copied, folder {}", outcome.copiedKeys, folderText);
    if (outcome.problem)
        codenameMoverLog().error("{}", *outcome.problem);
    return outcome;
}

void CodenameMover::finish(std::optional<FolderSkip> reason) {
    current_.remove(CodenameMigration::folderPendingKey);
    if (reason)
        current_.set(CodenameMigration::folderSkippedKey, std::string(CodenameMigration::rawValue(*reason)));
    current_.set(CodenameMigration::doneKey, dateOf(now_()));
}

std::string CodenameMover::stamp() const {
    const std::time_t time = std::chrono::system_clock::to_time_t(now_());
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

CodenameMover::FolderResult CodenameMover::copyFolder(bool keepingAside, int64_t failedBefore) {
    if (holdsLinks(oldFolder_))
        return {FolderResult::Kind::skipped, 0, FolderSkip::links, Problem::words(FolderSkip::links)};
    const std::string when = stamp();
    const fs::path parent = newFolder_.parent_path();
    const std::string name = newFolder_.filename().string();

    std::optional<fs::path> aside;
    if (keepingAside) {
        const fs::path target = freeName(parent, name + ".before-move-" + when);
        if (std::error_code error = moveItem_(newFolder_, target)) {
            codenameMoverLog().error("an earlier folder could not be set aside ({})", priv(error.message()));
            return {FolderResult::Kind::skipped, 0, FolderSkip::earlierFolderInTheWay,
                    Problem::words(FolderSkip::earlierFolderInTheWay)};
        }
        codenameMoverLog().notice("kept an earlier folder aside as {}", target.filename().string());
        aside = target;
    }

    const fs::path staging = freeName(parent, name + ".copying-" + when);
    Problem::Stage stage = Problem::Stage::copying;
    std::error_code failure = copyItem_(oldFolder_, staging);
    if (!failure) {
        stage = Problem::Stage::puttingInPlace;
        failure = moveItem_(staging, newFolder_);
    }
    if (!failure)
        return {FolderResult::Kind::copied, 0, std::nullopt, std::nullopt};

    codenameMoverLog().error("the folder could not be copied ({})", priv(failure.message()));
    Problem::Leftover leftover = Problem::Leftover::none;
    if (existsAt(staging)) {
        if (trash_(staging)) {
            codenameMoverLog().error("the copy {} could not go to the Trash", staging.filename().string());
            leftover = Problem::Leftover::leftBeside;
        } else {
            leftover = Problem::Leftover::trashed;
        }
    }
    // The person's own folder goes back where it was rather than leaving the program an empty one.
    if (aside) {
        if (std::error_code error = moveItem_(*aside, newFolder_))
            codenameMoverLog().error("the earlier folder could not be put back ({})", priv(error.message()));
        else
            codenameMoverLog().notice("put the earlier folder back from {}", aside->filename().string());
    }
    if (current_.value(CodenameMigration::doneKey))
        return {FolderResult::Kind::movedByAnotherLaunch, 0, std::nullopt,
                Problem::movedByAnotherLaunch(leftover)};
    const int64_t attempt = failedBefore + 1;
    if (CodenameMigration::triesAgain(attempt))
        return {FolderResult::Kind::triesAgain, attempt, std::nullopt,
                Problem::copyFailed(stage, leftover, true)};
    return {FolderResult::Kind::skipped, attempt, FolderSkip::copyFailed,
            Problem::copyFailed(stage, leftover, false)};
}

bool CodenameMover::holdsLinks(const fs::path& folder) {
    std::error_code error;
    if (fs::symlink_status(folder, error).type() == fs::file_type::symlink)
        return true;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    if (error)
        return false;
    for (auto it = walk; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        std::error_code statusError;
        if (it->is_symlink(statusError))
            return true;
    }
    return false;
}

fs::path CodenameMover::freeName(const fs::path& folder, const std::string& name) {
    fs::path candidate = folder / name;
    for (int suffix = 2; existsAt(candidate); ++suffix)
        candidate = folder / (name + "-" + std::to_string(suffix));
    return candidate;
}

std::error_code CodenameMover::copyRecursively(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    return error;
}

std::error_code CodenameMover::moveWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (auto moved = moveNoReplace(from, to); !moved) {
        return {moved.error().code != 0 ? moved.error().code : EIO, std::generic_category()};
    }
    return {};
}

std::error_code CodenameMover::moveToTrash(const fs::path& item) {
    if (auto trashed = orvanta::moveToTrash(item); !trashed) {
        return {trashed.error().code != 0 ? trashed.error().code : EIO, std::generic_category()};
    }
    return {};
}

std::string CodenameMover::Problem::lead() {
    return productName() + " copied your settings but not the data folder that holds your " +
           "layers, sheets and themes.";
}

std::string CodenameMover::Problem::bringOver() {
    return "The old folder is as it was: copy its files into " + productName() + "'s data " +
           "folder to bring them over.";
}

std::string CodenameMover::Problem::words(FolderSkip reason) {
    switch (reason) {
        case FolderSkip::copyFailed:
            return lead() + " Copying it failed twice, so " + productName() + " stopped trying. " +
                   bringOver();
        case FolderSkip::orvantaFolderMadeSince:
            return lead() + " After the first copy failed, " + productName() +
                   " made a folder of its own for your new work, " +
                   "and the old folder is never copied over it. " + bringOver();
        case FolderSkip::oldFolderGone:
            return lead() +
                   " The old folder was removed before it could be copied again. If you have a copy of it, " +
                   "copy its files into " + productName() + "'s data folder to bring them over.";
        case FolderSkip::earlierFolderInTheWay:
            return lead() +
                   " A folder of its own from before the move could not be set aside, so the old folder " +
                   "was not copied. Both folders are as they were: copy the old folder's files into " +
                   productName() + "'s " + "data folder to bring them over.";
        case FolderSkip::links:
            break;
    }
    return lead() + " The old folder is a symbolic link or holds one, and " + productName() +
           " copies only plain " + "files and folders, so none of it was copied. " + bringOver();
}

std::string CodenameMover::Problem::copyFailed(Stage stage, Leftover leftover, bool triesAgain) {
    std::string sentence;
    if (stage == Stage::copying) {
        switch (leftover) {
            case Leftover::none:
                sentence = "Copying it failed before anything was copied.";
                break;
            case Leftover::trashed:
                sentence = "Copying it failed, and the partial copy went to the Trash.";
                break;
            case Leftover::leftBeside:
                sentence =
                    "Copying it failed, and the partial copy could not go to the Trash, so it is left beside "
                    "the "
                    "folder, named for the copy.";
                break;
        }
    } else {
        switch (leftover) {
            case Leftover::none:
                sentence = "The finished copy could not be put in place.";
                break;
            case Leftover::trashed:
                sentence = "The finished copy could not be put in place, so it went to the Trash.";
                break;
            case Leftover::leftBeside:
                sentence =
                    "The finished copy could not be put in place or go to the Trash, so it is left beside "
                    "the "
                    "folder, named for the copy.";
                break;
        }
    }
    const std::string ending = triesAgain ? productName() + " tries once more at its next launch."
                                          : productName() + " has stopped trying. " + bringOver();
    return lead() + " " + sentence + " " + ending;
}

std::string CodenameMover::Problem::movedByAnotherLaunch(Leftover leftover) {
    std::string text = "Another " + productName() +
                       " finished the move first, so this copy of the data folder " + "was not needed.";
    if (leftover == Leftover::trashed)
        text += " It went to the Trash.";
    else if (leftover == Leftover::leftBeside)
        text += " It could not go to the Trash, so it is left beside the folder, named for the copy.";
    return text;
}

}  // namespace orvanta

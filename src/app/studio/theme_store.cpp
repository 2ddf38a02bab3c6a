#include "app/studio/theme_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <utility>
#include <variant>

#include "core/brand.h"
#include "core/log/log.h"
#include "core/theme/own_themes.h"
#include "core/theme/theme_codec.h"
#include "core/theme/theme_file.h"
#include "core/theme/theme_limits.h"
#include "system/files/atomic_file.h"
#include "system/files/regular_file.h"

namespace orvanta {

namespace {

const Logger& themeStoreLog() {
    static const Logger logger(LogCategory::themes);
    return logger;
}

// What reading one theme file gave.
struct TooLarge {};
struct Unreadable {};
using Contents = std::variant<std::string, TooLarge, Unreadable>;

// Never blocks on a pipe or device, never follows a link standing under the theme file's name, and
// reads on until the end or one byte past the limit, so a short read never passes for a whole file.
Contents readThemeFile(const std::filesystem::path& file) {
    auto bytes = readRegularFile(file, ThemeFile::maxBytes, FinalLink::refuse);
    if (!bytes) {
        if (bytes.error().kind == FileErrorKind::tooLarge)
            return TooLarge{};
        return Unreadable{};
    }
    return std::move(*bytes);
}

std::optional<struct stat> linkStatus(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

bool existsAt(const std::filesystem::path& path) {
    return linkStatus(path).has_value();
}

std::int64_t modifiedNs(const struct stat& status) {
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

std::optional<std::int64_t> modificationTime(const std::filesystem::path& path) {
    if (auto status = linkStatus(path))
        return modifiedNs(*status);
    return std::nullopt;
}

struct Candidate {
    Theme theme;
    std::filesystem::path file;
    std::int64_t modified = 0;
};

}  // namespace

std::string_view caseName(ThemeStoreError error) {
    switch (error) {
        case ThemeStoreError::tooLarge:
            return "tooLarge";
        case ThemeStoreError::notATheme:
            return "notATheme";
        case ThemeStoreError::couldNotSave:
            return "couldNotSave";
    }
    return "couldNotSave";
}

ThemeStore::ThemeStore(std::filesystem::path directory, std::shared_ptr<TaskQueue> queue,
                       std::shared_ptr<MainThreadQueue> main, Trash trash, Clock now)
    : directory_(std::move(directory)),
      queue_(std::move(queue)),
      main_(std::move(main)),
      trash_(std::move(trash)),
      now_(std::move(now)) {
    if (!trash_)
        trash_ = [](const std::filesystem::path& path) -> std::expected<void, FileError> {
            auto moved = orvanta::moveToTrash(path);
            if (!moved)
                return std::unexpected(moved.error());
            return {};
        };
    if (!now_)
        now_ = [] { return std::chrono::system_clock::now(); };
}

std::filesystem::path ThemeStore::standardDirectory() {
    return Brand::supportFolder() / "Themes";
}

std::filesystem::path ThemeStore::canonicalPath(std::string_view id) const {
    return directory_ / ThemeFile::canonicalName(id);
}

std::filesystem::path ThemeStore::formerPath(std::string_view id) const {
    return directory_ / ThemeFile::formerName(id);
}

void ThemeStore::onKeptAside(std::function<void(std::string)> handler) {
    std::lock_guard lock(stateLock_);
    state_.onKeptAside = std::move(handler);
}

std::optional<std::string> ThemeStore::keepAside(const std::filesystem::path& file) {
    // Never a plain rename: a name that turned up since it was checked is counted past, not replaced.
    auto moved = moveAside(file, now_());
    if (!moved) {
        themeStoreLog().error("a theme file could not be kept aside ({})", priv(message(moved.error())));
        return std::nullopt;
    }
    std::string name = moved->filename().string();
    themeStoreLog().error("kept a theme file aside as {}", priv(name));
    return name;
}

std::optional<std::string> ThemeStore::keepAsideIfUnchanged(const std::filesystem::path& file,
                                                            std::optional<std::int64_t> since) {
    if (modificationTime(file) != since)
        return std::nullopt;
    return keepAside(file);
}

ThemeStoreLoad ThemeStore::readFolder() {
    ThemeStoreLoad load;
    std::vector<std::string> names;
    {
        std::error_code error;
        std::filesystem::directory_iterator listing(directory_, error);
        for (const std::filesystem::directory_iterator end; !error && listing != end;
             listing.increment(error))
            names.push_back(listing->path().filename().string());
        if (error) {
            if (existsAt(directory_)) {
                themeStoreLog().error("the Themes folder could not be read");
                load.folderUnreadable = true;
            }
            return load;
        }
    }
    std::sort(names.begin(), names.end());

    std::vector<Candidate> candidates;
    for (const std::string& name : names) {
        if (!ThemeFile::isThemeFileName(name))
            continue;
        const std::filesystem::path file = directory_ / name;
        const auto status = linkStatus(file);
        if (!status)
            continue;
        const std::int64_t modified = modifiedNs(*status);
        // One rule for every file at a theme file's name that cannot be read as one: a pipe, a device or a
        // link to anything (never opened) is set aside and told, as a file too large or undecodable is. A
        // folder is no file and stays.
        if (S_ISDIR(status->st_mode))
            continue;
        if (!S_ISREG(status->st_mode)) {
            std::lock_guard lock(fileLock_);
            if (auto keptAs = keepAsideIfUnchanged(file, modified))
                load.keptAside.push_back(std::move(*keptAs));
            continue;
        }
        Contents contents = readThemeFile(file);
        if (std::holds_alternative<Unreadable>(contents)) {
            themeStoreLog().error("a theme file could not be opened; left as it is");
            load.couldNotOpen.push_back(name);
            continue;
        }
        std::optional<Theme> theme;
        if (auto* bytes = std::get_if<std::string>(&contents)) {
            if (auto decoded = ThemeCodec::decode(*bytes))
                theme = std::move(*decoded);
        }
        if (!theme) {
            std::lock_guard lock(fileLock_);
            if (auto keptAs = keepAsideIfUnchanged(file, modified))
                load.keptAside.push_back(std::move(*keptAs));
            continue;
        }
        if (!ThemeLimits::isMineID(theme->id))
            continue;
        candidates.push_back({std::move(*theme), file, modified});
    }

    // Two files of one id: the newer one stays, or at equal times the one under the canonical name.
    std::map<std::string, Candidate> winners;
    const auto copy = [this](const Candidate& c) {
        return OwnThemes::FileCopy{c.modified, c.file == canonicalPath(c.theme.id)};
    };
    for (Candidate& candidate : candidates) {
        auto found = winners.find(candidate.theme.id);
        if (found == winners.end()) {
            winners.emplace(candidate.theme.id, std::move(candidate));
            continue;
        }
        Candidate loser;
        if (OwnThemes::copyWins(copy(candidate), copy(found->second))) {
            loser = std::exchange(found->second, std::move(candidate));
        } else {
            loser = std::move(candidate);
        }
        std::lock_guard lock(fileLock_);
        if (auto keptAs = keepAsideIfUnchanged(loser.file, loser.modified))
            load.keptCopies.push_back({std::move(*keptAs), loser.theme.name});
    }

    std::map<std::string, std::filesystem::path> files;
    for (auto& [id, winner] : winners) {
        files[id] = winner.file;
        const std::filesystem::path canonical = canonicalPath(id);
        if (winner.file == canonical)
            continue;
        // The former product's files and stray names move to the canonical name, bytes unchanged.
        std::lock_guard lock(fileLock_);
        if (!existsAt(canonical) && modificationTime(winner.file) == winner.modified &&
            moveNoReplace(winner.file, canonical))
            files[id] = canonical;
    }
    {
        std::lock_guard lock(stateLock_);
        for (auto& [id, file] : files)
            state_.files[id] = file;
    }
    for (auto& [id, winner] : winners)
        load.themes.push_back(std::move(winner.theme));
    std::stable_sort(load.themes.begin(), load.themes.end(), OwnThemes::byName);
    std::sort(load.keptAside.begin(), load.keptAside.end());
    std::sort(load.keptCopies.begin(), load.keptCopies.end(),
              [](const KeptCopy& a, const KeptCopy& b) { return a.keptAs < b.keptAs; });
    return load;
}

void ThemeStore::loadAll(std::function<void(ThemeStoreLoad)> done) {
    std::weak_ptr<ThemeStore> weak = weak_from_this();
    queue_->async([weak, done = std::move(done)]() mutable {
        auto self = weak.lock();
        if (!self)
            return;
        auto main = self->main_;
        main->post([load = self->readFolder(), done = std::move(done)]() mutable { done(std::move(load)); });
    });
}

std::optional<Theme> ThemeStore::loadOne(const std::string& id) {
    if (!ThemeLimits::isMineID(id))
        return std::nullopt;
    std::filesystem::path file = canonicalPath(id);
    if (!existsAt(file))
        file = formerPath(id);
    const auto status = linkStatus(file);
    if (!status || !S_ISREG(status->st_mode))
        return std::nullopt;
    Contents contents = readThemeFile(file);
    auto* bytes = std::get_if<std::string>(&contents);
    if (!bytes)
        return std::nullopt;
    auto theme = ThemeCodec::decode(*bytes);
    if (!theme || theme->id != id)
        return std::nullopt;
    std::lock_guard lock(stateLock_);
    state_.files[id] = file;
    return std::move(*theme);
}

bool ThemeStore::isPending(const std::string& id) {
    std::lock_guard lock(stateLock_);
    return state_.pending.contains(id);
}

bool ThemeStore::hasFile(const std::string& id) const {
    return existsAt(canonicalPath(id)) || existsAt(formerPath(id));
}

void ThemeStore::answer(std::vector<Completion> completions, Result result) {
    if (completions.empty())
        return;
    main_->post([completions = std::move(completions), result] {
        for (const Completion& done : completions)
            if (done)
                done(result);
    });
}

void ThemeStore::save(const Theme& theme, Completion done) {
    if (!ThemeLimits::isMineID(theme.id)) {
        themeStoreLog().error("a theme that is not one of the person's own was not saved");
        answer({std::move(done)}, std::unexpected(ThemeStoreError::couldNotSave));
        return;
    }
    {
        std::lock_guard lock(stateLock_);
        state_.pending[theme.id] = theme;
        state_.waiters[theme.id].push_back(std::move(done));
    }
    std::weak_ptr<ThemeStore> weak = weak_from_this();
    queue_->async([weak, id = theme.id] {
        if (auto self = weak.lock())
            self->writeJob(id);
    });
}

void ThemeStore::writeJob(const std::string& id) {
    Result result;
    std::vector<Completion> waiting;
    {
        std::lock_guard files(fileLock_);
        std::optional<Theme> theme;
        {
            std::lock_guard lock(stateLock_);
            if (auto found = state_.pending.find(id); found != state_.pending.end()) {
                theme = std::move(found->second);
                state_.pending.erase(found);
            }
            if (auto found = state_.waiters.find(id); found != state_.waiters.end()) {
                waiting = std::move(found->second);
                state_.waiters.erase(found);
            }
        }
        if (theme) {
            result = write(*theme);
            // A theme that did not reach the disk stays to be written, by the next save of it or at the
            // quit, unless a newer one came meanwhile.
            if (!result) {
                std::lock_guard lock(stateLock_);
                state_.pending.try_emplace(id, std::move(*theme));
            }
        }
    }
    answer(std::move(waiting), result);
}

ThemeStore::Result ThemeStore::write(const Theme& theme) {
    auto bytes = ThemeCodec::encode(theme);
    if (!bytes) {
        themeStoreLog().error("a theme could not be encoded");
        return std::unexpected(ThemeStoreError::couldNotSave);
    }
    if (bytes->size() > ThemeFile::maxBytes)
        return std::unexpected(ThemeStoreError::tooLarge);
    const std::filesystem::path target = canonicalPath(theme.id);
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error) {
        themeStoreLog().error("a theme could not be saved ({})", priv(error.message()));
        return std::unexpected(ThemeStoreError::couldNotSave);
    }
    if (const auto status = linkStatus(target)) {
        // Only the same theme's own file is overwritten; anything else there is kept under a new name.
        bool sameTheme = false;
        if (S_ISREG(status->st_mode)) {
            Contents contents = readThemeFile(target);
            if (auto* old = std::get_if<std::string>(&contents)) {
                auto decoded = ThemeCodec::decode(*old);
                sameTheme = decoded && decoded->id == theme.id;
            }
        }
        if (!sameTheme) {
            auto keptAs = keepAside(target);
            if (!keptAs)
                return std::unexpected(ThemeStoreError::couldNotSave);
            std::function<void(std::string)> handler;
            {
                std::lock_guard lock(stateLock_);
                handler = state_.onKeptAside;
            }
            if (handler)
                main_->post([handler, name = std::move(*keptAs)] { handler(name); });
        }
    }
    if (auto written = writeFileAtomically(target, *bytes); !written) {
        themeStoreLog().error("a theme could not be saved ({})", priv(message(written.error())));
        return std::unexpected(ThemeStoreError::couldNotSave);
    }
    std::lock_guard lock(stateLock_);
    state_.files[theme.id] = target;
    return {};
}

bool ThemeStore::writePendingNow() {
    std::lock_guard files(fileLock_);
    std::vector<Theme> themes;
    {
        std::lock_guard lock(stateLock_);
        for (const auto& [id, theme] : state_.pending)
            themes.push_back(theme);  // the map keeps ids in plain ascending order
    }
    bool everything = true;
    for (const Theme& theme : themes) {
        if (!write(theme)) {
            everything = false;
            continue;
        }
        std::vector<Completion> waiting;
        {
            std::lock_guard lock(stateLock_);
            if (auto found = state_.pending.find(theme.id);
                found != state_.pending.end() && found->second == theme) {
                state_.pending.erase(found);
                if (auto w = state_.waiters.find(theme.id); w != state_.waiters.end()) {
                    waiting = std::move(w->second);
                    state_.waiters.erase(w);
                }
            }
        }
        answer(std::move(waiting), {});
    }
    return everything;
}

std::expected<void, FileError> ThemeStore::moveToTrash(const std::string& id) {
    if (!ThemeLimits::isMineID(id))
        return {};
    std::vector<Completion> waiting;
    {
        std::lock_guard files(fileLock_);
        std::vector<std::filesystem::path> doomed{canonicalPath(id), formerPath(id)};
        {
            std::lock_guard lock(stateLock_);
            if (auto known = state_.files.find(id); known != state_.files.end()) {
                const auto recorded = known->second.lexically_normal();
                if (recorded != doomed[0].lexically_normal() && recorded != doomed[1].lexically_normal())
                    doomed.push_back(known->second);
            }
        }
        for (const auto& file : doomed) {
            if (!existsAt(file))
                continue;
            if (auto trashed = trash_(file); !trashed)
                return trashed;
        }
        std::lock_guard lock(stateLock_);
        state_.pending.erase(id);
        state_.files.erase(id);
        if (auto w = state_.waiters.find(id); w != state_.waiters.end()) {
            waiting = std::move(w->second);
            state_.waiters.erase(w);
        }
    }
    answer(std::move(waiting), {});
    return {};
}

std::expected<Theme, ThemeStoreError> ThemeStore::importTheme(const std::filesystem::path& from,
                                                              const std::vector<std::string>& takenNames,
                                                              const std::string& newID) {
    if (!ThemeLimits::isMineID(newID))
        return std::unexpected(ThemeStoreError::couldNotSave);
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(from, error);
    if (error)
        return std::unexpected(ThemeStoreError::notATheme);
    const auto status = linkStatus(resolved);
    if (!status || !S_ISREG(status->st_mode))
        return std::unexpected(ThemeStoreError::notATheme);
    Contents contents = readThemeFile(resolved);
    if (std::holds_alternative<TooLarge>(contents))
        return std::unexpected(ThemeStoreError::tooLarge);
    auto* bytes = std::get_if<std::string>(&contents);
    if (!bytes)
        return std::unexpected(ThemeStoreError::notATheme);
    auto decoded = ThemeCodec::decode(*bytes);
    if (!decoded)
        return std::unexpected(ThemeStoreError::notATheme);
    Theme theme = std::move(*decoded);
    theme.id = newID;
    theme.name = OwnThemes::uniqueName(theme.name, takenNames);
    auto encoded = ThemeCodec::encode(theme);
    if (!encoded || encoded->size() > ThemeFile::maxBytes)
        return std::unexpected(ThemeStoreError::tooLarge);
    return theme;
}

void ThemeStore::exportTheme(const Theme& theme, std::filesystem::path to, Completion done) {
    auto main = main_;
    queue_->async([theme, to = std::move(to), done = std::move(done), main]() mutable {
        Result result;
        if (auto bytes = ThemeCodec::encode(theme); !bytes) {
            themeStoreLog().error("a theme could not be exported ({})", priv(std::string("not encodable")));
            result = std::unexpected(ThemeStoreError::couldNotSave);
        } else if (auto written = writeFileAtomically(to, *bytes); !written) {
            themeStoreLog().error("a theme could not be exported ({})", priv(message(written.error())));
            result = std::unexpected(ThemeStoreError::couldNotSave);
        }
        main->post([done = std::move(done), result] {
            if (done)
                done(result);
        });
    });
}

}  // namespace orvanta

#include "app/studio/theme_library.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "core/catalogue/built_in_themes.h"
#include "core/theme/theme_limits.h"

namespace orvanta {

ThemeLibrary::ThemeLibrary(std::shared_ptr<ThemeStore> store, std::optional<std::string> preloading,
                           Random random)
    : store_(std::move(store)), random_(random ? std::move(random) : Random(&ThemeLibrary::secureRandom)) {
    if (preloading)
        if (auto theme = store_->loadOne(*preloading))
            mine_.push_back(std::move(*theme));
}

std::shared_ptr<ThemeLibrary> ThemeLibrary::make(std::shared_ptr<ThemeStore> store,
                                                 std::optional<std::string> preloading, Random random) {
    auto library = std::make_shared<ThemeLibrary>(std::move(store), std::move(preloading), std::move(random));
    std::weak_ptr<ThemeLibrary> weak = library;
    library->store_->onKeptAside([weak](std::string name) {
        if (auto self = weak.lock()) {
            self->keptAside_.push_back(std::move(name));
            self->changed();
        }
    });
    return library;
}

std::uint32_t ThemeLibrary::secureRandom() {
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t filled = 0;
    while (filled < sizeof value) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof value - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;  // newID's bound turns a source that keeps answering the same into an error
        }
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<std::uint32_t>(value);
}

void ThemeLibrary::changed() {
    if (onChange)
        onChange();
}

void ThemeLibrary::start() {
    if (started_)
        return;
    started_ = true;
    std::weak_ptr<ThemeLibrary> weak = weak_from_this();
    store_->loadAll([weak](ThemeStoreLoad load) {
        if (auto self = weak.lock())
            self->finishLoad(std::move(load));
    });
}

void ThemeLibrary::finishLoad(ThemeStoreLoad load) {
    // An unreadable folder never empties the library.
    std::map<std::string, Theme> byID;
    for (Theme& theme : load.folderUnreadable ? mine_ : load.themes)
        byID.insert_or_assign(theme.id, std::move(theme));
    // What was saved or deleted before the folder answered outranks the files.
    for (auto& [id, change] : earlyChanges_) {
        if (change)
            byID.insert_or_assign(id, std::move(*change));
        else
            byID.erase(id);
    }
    earlyChanges_.clear();
    loaded_ = true;
    mine_.clear();
    for (auto& [id, theme] : byID)
        mine_.push_back(std::move(theme));
    std::stable_sort(mine_.begin(), mine_.end(), OwnThemes::byName);

    std::vector<std::string> kept = std::move(load.keptAside);
    for (std::string& name : keptAside_)
        if (std::find(kept.begin(), kept.end(), name) == kept.end())
            kept.push_back(std::move(name));
    keptAside_ = std::move(kept);
    keptCopies_ = std::move(load.keptCopies);
    couldNotOpen_ = std::move(load.couldNotOpen);
    folderUnreadable_ = load.folderUnreadable;
    changed();
}

const std::vector<Theme>& ThemeLibrary::builtIns() const {
    return BuiltInThemes::all();
}

std::optional<Theme> ThemeLibrary::theme(const std::string& id) const {
    if (const Theme* builtIn = BuiltInThemes::theme(id))
        return *builtIn;
    for (const Theme& own : mine_)
        if (own.id == id)
            return own;
    return std::nullopt;
}

std::optional<Theme> ThemeLibrary::themeToShow(const std::string& id) {
    if (auto found = theme(id))
        return found;
    if (loaded_ || !ThemeLimits::isMineID(id) || !readEarly_.insert(id).second)
        return std::nullopt;
    auto read = store_->loadOne(id);
    if (!read)
        return std::nullopt;
    mine_.push_back(*read);
    std::stable_sort(mine_.begin(), mine_.end(), OwnThemes::byName);
    return read;
}

ThemeMenuContent ThemeLibrary::menuContent() const {
    ThemeMenuContent content = ThemeMenuContent::builtInsOnly();
    for (const Theme& own : mine_)
        content.mine.push_back({own.id, own.name});
    return content;
}

std::expected<std::string, OwnThemes::NewIDError> ThemeLibrary::newID() const {
    return OwnThemes::newID(random_, [this](const std::string& id) {
        return BuiltInThemes::theme(id) != nullptr ||
               std::any_of(mine_.begin(), mine_.end(), [&](const Theme& t) { return t.id == id; }) ||
               earlyChanges_.contains(id) || store_->hasFile(id);
    });
}

std::string ThemeLibrary::uniqueName(const std::string& name) const {
    std::vector<std::string> taken;
    for (const Theme& builtIn : BuiltInThemes::all())
        taken.push_back(builtIn.name);
    for (const Theme& own : mine_)
        taken.push_back(own.name);
    return OwnThemes::uniqueName(name, taken);
}

void ThemeLibrary::put(const Theme& theme) {
    std::erase_if(mine_, [&](const Theme& t) { return t.id == theme.id; });
    mine_.push_back(theme);
    std::stable_sort(mine_.begin(), mine_.end(), OwnThemes::byName);
    if (!loaded_)
        earlyChanges_[theme.id] = theme;
}

void ThemeLibrary::saveInStore(const Theme& theme, std::function<void(ThemeStore::Result)> then) {
    if (!ThemeLimits::isMineID(theme.id)) {
        lastSaveError_ = ThemeStoreError::couldNotSave;
        if (onSaveFailed)
            onSaveFailed(theme.id, theme.name);
        if (then)
            then(std::unexpected(ThemeStoreError::couldNotSave));
        return;
    }
    put(theme);
    changed();
    std::weak_ptr<ThemeLibrary> weak = weak_from_this();
    store_->save(theme, [weak, id = theme.id, savedName = theme.name,
                         then = std::move(then)](ThemeStore::Result result) {
        if (auto self = weak.lock(); self && !result) {
            self->lastSaveError_ = result.error();
            if (self->onSaveFailed) {
                const auto now = self->theme(id);
                self->onSaveFailed(id, now ? now->name : savedName);
            }
        }
        if (then)
            then(result);
    });
}

void ThemeLibrary::save(const Theme& theme) {
    saveInStore(theme, nullptr);
}

std::expected<void, FileError> ThemeLibrary::deleteTheme(const std::string& id) {
    if (!ThemeLimits::isMineID(id))
        return {};
    if (auto trashed = store_->moveToTrash(id); !trashed)
        return trashed;
    std::erase_if(mine_, [&](const Theme& t) { return t.id == id; });
    if (!loaded_)
        earlyChanges_[id] = std::nullopt;
    changed();
    return {};
}

void ThemeLibrary::exportTheme(const Theme& theme, const std::filesystem::path& to,
                               ThemeStore::Completion done) {
    store_->exportTheme(theme, to, std::move(done));
}

void ThemeLibrary::importTheme(const std::filesystem::path& from,
                               std::function<void(std::expected<Theme, ThemeImportFailure>)> done) {
    auto id = newID();
    if (!id) {
        if (done)
            done(std::unexpected(ThemeImportFailure{ThemeStoreError::couldNotSave, {}}));
        return;
    }
    std::weak_ptr<ThemeLibrary> weak = weak_from_this();
    std::weak_ptr<ThemeStore> weakStore = store_;
    store_->queue().async([weak, weakStore, from, id = *id, done = std::move(done)]() mutable {
        auto store = weakStore.lock();
        if (!store)
            return;
        auto read = store->importTheme(from, {}, id);
        store->mainQueue().post([weak, read = std::move(read), done = std::move(done)]() mutable {
            auto self = weak.lock();
            if (!self || !read) {
                if (done)
                    done(read ? std::expected<Theme, ThemeImportFailure>(std::move(*read))
                              : std::unexpected(ThemeImportFailure{read.error(), {}}));
                return;
            }
            Theme theme = std::move(*read);
            theme.name = self->uniqueName(theme.name);
            if (self->theme(theme.id)) {
                auto fresh = self->newID();
                if (!fresh) {
                    if (done)
                        done(std::unexpected(ThemeImportFailure{ThemeStoreError::couldNotSave, theme.name}));
                    return;
                }
                theme.id = *fresh;
            }
            // The answer is the write's: a theme shown under Mine but not on disk is not imported yet.
            self->saveInStore(theme, [theme, done = std::move(done)](ThemeStore::Result result) {
                if (!done)
                    return;
                if (result)
                    done(theme);
                else
                    done(std::unexpected(ThemeImportFailure{result.error(), theme.name}));
            });
        });
    });
}

void ThemeLibrary::keep(const Theme& theme, std::function<void(ThemeStore::Result)> done) {
    if (store_->isPending(theme.id) || !store_->hasFile(theme.id)) {
        saveInStore(theme, std::move(done));
        return;
    }
    if (done)
        done({});
}

bool ThemeLibrary::writePendingNow() {
    return store_->writePendingNow();
}

}  // namespace orvanta

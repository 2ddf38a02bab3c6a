#include "shortcuts/keybindings/keybinding_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <cassert>

#include "core/brand.h"
#include "core/log/log.h"
#include "shortcuts/keybindings/file_access.h"
#include "system/files/regular_file.h"

namespace orvanta {

namespace {

constexpr std::size_t maxIncludes = 32;
constexpr int maxIncludeDepth = 2;  // files this deep still have their includes followed

std::string parentOf(const std::string& path) {
    auto parts = PathPolicy::components(path);
    if (!parts.empty())
        parts.pop_back();
    return PathPolicy::joined(parts);
}

std::string lexicalPath(const std::string& path) {
    return IncludePath::normalised(path);
}

}  // namespace

FileLoad FileLoad::load(const std::string& path, std::size_t limit) {
    // Opening a device or a pipe may itself do something; only what looks like a file is opened, and the
    // open file is checked again.
    struct stat before {};
    if (::fstatat(AT_FDCWD, path.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(before.st_mode) &&
        !S_ISLNK(before.st_mode))
        return {Kind::notAFile, {}};
    int error = 0;
    FileHandle file = openWithoutLinks(path, O_RDONLY | O_NONBLOCK, error);
    if (!file)
        return {error == ENOENT || error == ENOTDIR ? Kind::missing : Kind::unreadable, {}};
    auto data = readRegularFile(file, path, limit);
    if (!data) {
        switch (data.error().kind) {
            case FileErrorKind::notAFile:
                return {Kind::notAFile, {}};
            case FileErrorKind::tooLarge:
                return {Kind::tooLarge, {}};
            default:
                return {Kind::unreadable, {}};
        }
    }
    return {Kind::data, std::move(*data)};
}

std::optional<KeybindingStore::Stamp> KeybindingStore::Stamp::of(const std::string& path) {
    struct stat st {};
    if (::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return Stamp{static_cast<int64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                 static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                 static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

std::shared_ptr<KeybindingStore> KeybindingStore::make(Readers readers, HomeFolders home,
                                                       IsInstalled isInstalled,
                                                       std::shared_ptr<FileWatching> watcher,
                                                       std::shared_ptr<TaskQueue> queue, NoteSink note,
                                                       PathPolicy::ProbeFunction probe, After after) {
    return std::shared_ptr<KeybindingStore>(
        new KeybindingStore(std::move(readers), std::move(home), std::move(isInstalled), std::move(watcher),
                            std::move(queue), std::move(note), std::move(probe), std::move(after)));
}

KeybindingStore::KeybindingStore(Readers readers, HomeFolders home, IsInstalled isInstalled,
                                 std::shared_ptr<FileWatching> watcher, std::shared_ptr<TaskQueue> queue,
                                 NoteSink note, PathPolicy::ProbeFunction probe, After after)
    : readers_(std::move(readers)),
      home_(std::move(home)),
      isInstalled_(std::move(isInstalled)),
      watcher_(std::move(watcher)),
      queue_(std::move(queue)),
      note_(std::move(note)),
      probe_(std::move(probe)),
      after_(std::move(after)) {
    for (std::size_t i = 0; i < readers_.size(); ++i)
        for (const auto& id : readers_[i]->bundleIDs())
            readerByBundleID_.emplace(id, i);
}

void KeybindingStore::log(const Note& note) {
    static const Logger logger(LogCategory::keybindings);
    switch (note.kind) {
        case Note::Kind::oversize:
            logger.notice("skipped a file of {}, over the size cap: {}", note.reader, priv(note.file));
            break;
        case Note::Kind::protectedFolder:
            logger.notice("skipped a file of {}, in a folder {} does not read: {}", note.reader, Brand::name,
                          priv(note.file));
            break;
        case Note::Kind::outsideConfig:
            logger.notice("skipped an include of {}, outside its config folder: {}", note.reader,
                          priv(note.file));
            break;
    }
}

std::optional<std::size_t> KeybindingStore::readerIndex(std::string_view bundleID) const {
    auto it = readerByBundleID_.find(std::string(bundleID));
    if (it == readerByBundleID_.end())
        return std::nullopt;
    return it->second;
}

bool KeybindingStore::installed(std::size_t index) const {
    for (const auto& id : readers_[index]->bundleIDs())
        if (isInstalled_ && isInstalled_(id))
            return true;
    return false;
}

std::set<std::string> KeybindingStore::idsOf(std::size_t index) const {
    const auto& ids = readers_[index]->bundleIDs();
    return std::set<std::string>(ids.begin(), ids.end());
}

void KeybindingStore::start() {
    {
        std::lock_guard lock(mutex_);
        if (state_.started)
            return;
        state_.started = true;
    }
    std::weak_ptr<KeybindingStore> weak = weak_from_this();
    queue_->async([weak] {
        if (auto self = weak.lock())
            self->firstPass();
    });
}

void KeybindingStore::firstPass() {
    std::set<std::string> changedIDs;
    for (std::size_t i = 0; i < readers_.size(); ++i) {
        if (!installed(i))
            continue;
        {
            std::lock_guard lock(mutex_);
            state_.active.insert(i);
        }
        if (reread(i))
            changedIDs.merge(idsOf(i));
    }
    rewatch();
    report(changedIDs);
}

void KeybindingStore::setOnChange(OnChange onChange) {
    std::lock_guard lock(mutex_);
    state_.onChange = std::move(onChange);
}

std::vector<FileBinding> KeybindingStore::bindings(std::string_view bundleID) const {
    const auto index = readerIndex(bundleID);
    if (!index)
        return {};
    bool check = false;
    {
        std::lock_guard lock(mutex_);
        if (state_.active.contains(*index)) {
            auto it = state_.bindings.find(*index);
            return it == state_.bindings.end() ? std::vector<FileBinding>{} : it->second;
        }
        if (state_.started && !state_.checking.contains(*index)) {
            state_.checking.insert(*index);
            check = true;
        }
    }
    if (check) {
        std::weak_ptr<KeybindingStore> weak = std::const_pointer_cast<KeybindingStore>(shared_from_this());
        queue_->async([weak, i = *index] {
            if (auto self = weak.lock())
                self->checkInstalled(i);
        });
    }
    return {};
}

void KeybindingStore::checkInstalled(std::size_t index) {
    {
        std::lock_guard lock(mutex_);
        if (state_.active.contains(index)) {
            state_.checking.erase(index);
            return;
        }
    }
    const bool found = installed(index);
    {
        std::lock_guard lock(mutex_);
        state_.checking.erase(index);
        if (!found)
            return;
        state_.active.insert(index);
    }
    const bool changedNow = reread(index);
    rewatch();
    if (changedNow)
        report(idsOf(index));
}

std::optional<std::string> KeybindingStore::unreadableFile(std::string_view bundleID) const {
    const auto index = readerIndex(bundleID);
    if (!index)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    auto it = state_.unreadable.find(*index);
    return it == state_.unreadable.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::vector<KeybindingStore::ReaderState> KeybindingStore::readerStates() const {
    std::lock_guard lock(mutex_);
    std::vector<ReaderState> states;
    for (std::size_t i = 0; i < readers_.size(); ++i) {
        ReaderState s;
        s.id = readers_[i]->id();
        s.active = state_.active.contains(i);
        if (auto it = state_.bindings.find(i); it != state_.bindings.end())
            s.bindings = it->second;
        if (auto it = state_.used.find(i); it != state_.used.end())
            s.files = it->second;
        if (auto it = state_.unreadable.find(i); it != state_.unreadable.end())
            s.unreadable = it->second;
        states.push_back(std::move(s));
    }
    return states;
}

void KeybindingStore::report(const std::set<std::string>& ids) {
    if (ids.empty())
        return;
    OnChange onChange;
    {
        std::lock_guard lock(mutex_);
        onChange = state_.onChange;
    }
    if (onChange)
        onChange(ids);
}

void KeybindingStore::rewatch() {
    assert(queue_->isCurrent());
    std::set<std::size_t> active;
    {
        std::lock_guard lock(mutex_);
        active = state_.active;
    }
    std::set<std::string> places;
    for (std::size_t index : active)
        if (auto it = watch_.places.find(index); it != watch_.places.end())
            places.insert(it->second.begin(), it->second.end());
    if (places == watch_.watched)
        return;
    watch_.watched = places;
    if (places.empty()) {
        watch_.token.reset();
        return;
    }
    std::weak_ptr<KeybindingStore> weak = weak_from_this();
    std::weak_ptr<TaskQueue> queue = queue_;
    auto token = watcher_->watch(std::vector<std::string>(places.begin(), places.end()),
                                 [weak, queue](std::vector<std::string> paths) {
                                     auto q = queue.lock();
                                     if (!q || weak.expired())
                                         return;
                                     q->async([weak, paths = std::move(paths)] {
                                         if (auto self = weak.lock())
                                             self->changed(paths);
                                     });
                                 });
    watch_.token = std::move(token);
}

namespace {

bool touches(const std::set<std::string>& event, const std::set<std::string>* triggers) {
    if (!triggers)
        return false;
    for (const auto& key : event) {
        if (triggers->contains(key))
            return true;
        const std::string folder = key == "/" ? key : key + "/";
        for (auto it = triggers->lower_bound(folder); it != triggers->end() && it->starts_with(folder); ++it)
            return true;
    }
    return false;
}

bool lists(const std::set<std::string>& event, const std::set<std::string>* listings) {
    if (!listings || listings->empty())
        return false;
    for (const auto& key : event)
        if (listings->contains(key) || listings->contains(PathPolicy::key(parentOf(key))))
            return true;
    return false;
}

template <class T>
const T* entry(const std::map<std::size_t, T>& map, std::size_t index) {
    auto it = map.find(index);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

void KeybindingStore::changed(const std::vector<std::string>& paths) {
    assert(queue_->isCurrent());
    std::set<std::string> event;
    for (const auto& path : paths)
        event.insert(PathPolicy::key(path));
    std::set<std::size_t> active;
    {
        std::lock_guard lock(mutex_);
        active = state_.active;
    }
    std::set<std::string> changedIDs;
    bool ran = false;
    for (std::size_t index : active) {
        if (!touches(event, entry(watch_.triggers, index)) && !lists(event, entry(watch_.listings, index)))
            continue;
        const double delay = readers_[index]->changeDelay();
        if (delay > 0) {
            if (!watch_.waiting.insert(index).second)
                continue;
            std::weak_ptr<KeybindingStore> weak = weak_from_this();
            auto work = [weak, index] {
                if (auto self = weak.lock())
                    self->queue_->async([weak, index] {
                        if (auto store = weak.lock())
                            store->settled(index);
                    });
            };
            if (after_)
                after_(delay, std::move(work));
            else
                queue_->asyncAfter(delay, std::move(work));
            continue;
        }
        if (reread(index))
            changedIDs.merge(idsOf(index));
        ran = true;
    }
    if (ran) {
        rewatch();
        report(changedIDs);
    }
}

void KeybindingStore::settled(std::size_t index) {
    assert(queue_->isCurrent());
    watch_.waiting.erase(index);
    {
        std::lock_guard lock(mutex_);
        if (!state_.active.contains(index))
            return;
    }
    const bool changedNow = reread(index);
    rewatch();
    if (changedNow)
        report(idsOf(index));
}

void KeybindingStore::noteOnce(const Note& note, const std::string& path) {
    std::string text =
        std::to_string(static_cast<int>(note.kind)) + "|" + note.reader + "|" + note.file + "|" + path;
    // The parts may hold "|" themselves; their lengths keep different notes apart.
    text += "|" + std::to_string(note.reader.size()) + "," + std::to_string(note.file.size());
    if (watch_.noted.insert(std::move(text)).second && note_)
        note_(note);
}

std::string KeybindingStore::place(const std::string& path, const PathPolicy::Home& home) {
    if (PathPolicy::components(path).size() <= home.real.size() + 1)
        return path;
    return parentOf(path);
}

bool KeybindingStore::worthWatching(const std::string& place, const PathPolicy::Home& home) const {
    auto parts = PathPolicy::components(place);
    if (!PathPolicy::beginsWith(parts, home.real))
        return true;
    for (; parts.size() > home.real.size(); parts.pop_back())
        if (probe_(PathPolicy::joined(parts)).kind != PathPolicy::Probe::Kind::missing)
            return true;
    return false;
}

KeybindingStore::Located KeybindingStore::locate(const std::string& path,
                                                 const PathPolicy::Home& home) const {
    const std::string u = IncludePath::onDisk(path, home_.home);
    const auto parts = PathPolicy::components(u);
    std::optional<std::string> folder;
    if (!u.empty() && u.front() == '/' && !parts.empty()) {
        const auto checked = PathPolicy::check(
            PathPolicy::joined(PathPolicy::Parts(parts.begin(), parts.end() - 1)), home, probe_);
        if (checked.kind == PathPolicy::Checked::Kind::changed)
            return {Located::Kind::changed, {}, {}, {}};
        if (checked.kind == PathPolicy::Checked::Kind::path)
            folder = checked.path;
    }
    const std::string name = lastComponent(path);
    if (parts.empty() || parts.back() == "." || parts.back() == ".." || !folder ||
        PathPolicy::components(*folder).size() < home.real.size())
        return {Located::Kind::unplaced, u, name, {}};
    const std::string target = (*folder == "/" ? std::string() : *folder) + "/" + parts.back();
    const auto checked = PathPolicy::check(target, home, probe_);
    if (checked.kind == PathPolicy::Checked::Kind::changed)
        return {Located::Kind::changed, {}, {}, {}};
    if (checked.kind == PathPolicy::Checked::Kind::refused ||
        PathPolicy::components(checked.path).size() <= home.real.size())
        return {Located::Kind::refused, target, parts.back(), {}};
    return {Located::Kind::file, target, parts.back(), checked.path};
}

bool KeybindingStore::unchanged(std::size_t index, const std::vector<std::string>& candidates,
                                const PathPolicy::Home& home) const {
    auto previous = watch_.seen.find(index);
    if (previous == watch_.seen.end())
        return false;
    std::vector<std::string> paths = candidates;
    if (auto it = watch_.included.find(index); it != watch_.included.end())
        paths.insert(paths.end(), it->second.begin(), it->second.end());
    std::map<std::string, Seen> recorded;
    for (const auto& path : paths) {
        const Located located = locate(path, home);
        const std::string onDisk = lexicalPath(IncludePath::onDisk(path, home_.home));
        switch (located.kind) {
            case Located::Kind::unplaced:
                break;
            case Located::Kind::refused:
                recorded[onDisk] = Seen{true, {}, std::nullopt};
                break;
            case Located::Kind::file:
                recorded[onDisk] = Seen{false, located.resolved, Stamp::of(located.resolved)};
                break;
            case Located::Kind::changed:
                return false;
        }
    }
    return recorded == previous->second;
}

bool KeybindingStore::reread(std::size_t index) {
    assert(queue_->isCurrent());
    const KeybindingReader& reader = *readers_[index];
    const PathPolicy::Home home = PathPolicy::home(home_.home, probe_);
    const std::vector<std::string> candidates = reader.candidateFiles(home_);
    if (unchanged(index, candidates, home))
        return false;

    std::vector<std::string> configFolders;
    for (const auto& candidate : candidates)
        configFolders.push_back(parentOf(IncludePath::onDisk(candidate, home_.home)));

    std::set<std::string> triggers;
    std::set<std::string> places;
    std::set<std::string> listings;
    std::set<std::pair<int64_t, uint64_t>> visitedFiles;
    std::set<std::string> visitedPaths;
    std::map<std::string, Seen> seen;
    std::vector<std::string> unreadableFiles;
    std::vector<LoadedFile> loaded;
    bool complete = true;

    for (const auto& folder : reader.listedFolders(home_)) {
        if (auto resolved = PathPolicy::file(IncludePath::onDisk(folder, home_.home), home, probe_)) {
            listings.insert(PathPolicy::key(*resolved));
            places.insert(*resolved);
        }
    }

    std::vector<std::pair<std::string, int>> work;
    for (const auto& candidate : candidates)
        work.emplace_back(candidate, 0);
    for (std::size_t w = 0; w < work.size(); ++w) {
        const std::string path = work[w].first;
        const int depth = work[w].second;
        const Located located = locate(path, home);
        const std::string onDisk = lexicalPath(IncludePath::onDisk(path, home_.home));
        switch (located.kind) {
            case Located::Kind::unplaced:
                noteOnce({Note::Kind::protectedFolder, reader.id(), located.name}, located.target);
                continue;
            case Located::Kind::refused:
                triggers.insert(PathPolicy::key(located.target));
                places.insert(place(located.target, home));
                seen[onDisk] = Seen{true, {}, std::nullopt};
                noteOnce({Note::Kind::protectedFolder, reader.id(), located.name}, located.target);
                continue;
            case Located::Kind::changed:
                complete = false;
                continue;
            case Located::Kind::file:
                break;
        }
        triggers.insert(PathPolicy::key(located.target));
        triggers.insert(PathPolicy::key(located.resolved));
        places.insert(place(located.target, home));
        places.insert(place(located.resolved, home));
        const auto stamp = Stamp::of(located.resolved);
        seen[onDisk] = Seen{false, located.resolved, stamp};
        // One file is loaded once per pass, however it is named: two names that differ only in case are
        // two files here, two links to one file are one.
        if (stamp ? !visitedFiles.emplace(stamp->device, stamp->inode).second
                  : !visitedPaths.insert(located.resolved).second)
            continue;
        const FileLoad load = FileLoad::load(located.resolved, reader.maxBytes(path));
        switch (load.kind) {
            case FileLoad::Kind::notAFile:
            case FileLoad::Kind::missing:
                continue;
            case FileLoad::Kind::unreadable:
                unreadableFiles.push_back(path);
                continue;
            case FileLoad::Kind::tooLarge:
                noteOnce({Note::Kind::oversize, reader.id(), lastComponent(path)}, located.resolved);
                continue;
            case FileLoad::Kind::data:
                break;
        }
        loaded.push_back({path, load.data});
        if (depth > maxIncludeDepth)
            continue;
        for (const auto& include : reader.includes(loaded.back())) {
            if (work.size() - candidates.size() >= maxIncludes)
                continue;
            const std::string expanded = IncludePath::onDisk(include, home_.home);
            const bool inside = std::any_of(
                configFolders.begin(), configFolders.end(),
                [&](const std::string& folder) { return PathPolicy::isInside(expanded, folder); });
            if (inside)
                work.emplace_back(include, depth + 1);
            else
                noteOnce({Note::Kind::outsideConfig, reader.id(), lastComponent(include)}, expanded);
        }
    }

    std::vector<LoadedFile> offered = loaded;
    for (const auto& path : unreadableFiles)
        offered.push_back({path, {}});
    std::set<std::string> used;
    std::vector<std::string> usedFiles;
    for (const auto& path : reader.filesUsed(offered)) {
        used.insert(lexicalPath(path));
        usedFiles.push_back(IncludePath::onDisk(path, home_.home));
    }
    std::optional<std::string> failing;
    for (const auto& path : unreadableFiles)
        if (used.contains(lexicalPath(path))) {
            failing = path;
            break;
        }
    if (!failing)
        for (const auto& file : loaded)
            if (used.contains(lexicalPath(file.path)) && !reader.parses(file)) {
                failing = file.path;
                break;
            }

    std::erase_if(places, [&](const std::string& where) { return !worthWatching(where, home); });

    if (failing || !complete) {
        watch_.triggers[index].merge(triggers);
        watch_.places[index].merge(places);
        watch_.listings[index].merge(listings);
        if (!failing)
            return false;
        const std::string name = lastComponent(*failing);
        std::lock_guard lock(mutex_);
        auto [it, added] = state_.unreadable.try_emplace(index, name);
        if (added)
            return true;
        if (it->second == name)
            return false;
        it->second = name;
        return true;
    }

    watch_.triggers[index] = std::move(triggers);
    watch_.places[index] = std::move(places);
    watch_.listings[index] = std::move(listings);
    watch_.seen[index] = std::move(seen);
    std::vector<std::string> included;
    for (std::size_t w = candidates.size(); w < work.size(); ++w)
        included.push_back(work[w].first);
    watch_.included[index] = std::move(included);

    std::vector<FileBinding> fresh = loaded.empty() ? std::vector<FileBinding>{} : reader.read(loaded);
    if (fresh.size() > FileBindingList::readerLimit)
        fresh.resize(FileBindingList::readerLimit);
    std::lock_guard lock(mutex_);
    auto& current = state_.bindings[index];
    const bool differs = current != fresh;
    current = std::move(fresh);
    state_.used[index] = std::move(usedFiles);
    const bool cleared = state_.unreadable.erase(index) > 0;
    return differs || cleared;
}

}  // namespace orvanta

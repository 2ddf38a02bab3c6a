#include "app/cheatsheets/shortcut_book.h"

#include "core/log/log.h"
#include "core/shortcuts/face_builder.h"
#include "shortcuts/merge/shortcut_merger.h"

namespace orvanta {

namespace {

// The desktops' own settings applications: leaving one may have changed the desktop's shortcuts.
bool isDesktopSettings(std::string_view bundleID) {
    static const std::set<std::string, std::less<>> ids{"org.gnome.Settings",    "gnome-control-center",
                                                        "systemsettings",        "org.kde.systemsettings",
                                                        "xfce-settings-manager", "xfce4-settings-manager"};
    return ids.contains(bundleID);
}

}  // namespace

std::shared_ptr<ShortcutBook> ShortcutBook::make(Parts parts, CommandKeyMap keyMap,
                                                 CommandKeyMap asciiKeyMap) {
    std::shared_ptr<ShortcutBook> book(
        new ShortcutBook(std::move(parts), std::move(keyMap), std::move(asciiKeyMap)));
    book->readSystemList();
    if (book->parts_.observeFileBindings) {
        // The files are read on their own thread; the book changes on the main thread only.
        std::weak_ptr<ShortcutBook> weak = book;
        book->parts_.observeFileBindings(
            [weak, toMain = book->parts_.toMain](const std::set<std::string>& ids) {
                auto deliver = [weak, ids] {
                    if (auto held = weak.lock())
                        held->keybindingsChanged(ids);
                };
                if (toMain)
                    toMain(std::move(deliver));
                else
                    deliver();
            });
    }
    return book;
}

ShortcutBook::ShortcutBook(Parts parts, CommandKeyMap keyMap, CommandKeyMap asciiKeyMap)
    : parts_(std::move(parts)), layoutMap_(std::move(keyMap)), asciiMap_(std::move(asciiKeyMap)) {
    system_ = SystemShortcutIndex(systemShortcuts_, this->keyMap());
    current_ = merge(std::nullopt);
}

const CommandKeyMap& ShortcutBook::keyMap() const {
    return layoutMap_.hasLatinLetters() ? layoutMap_ : asciiMap_;
}

AppShortcuts ShortcutBook::merge(const std::optional<FrontApp>& app) const {
    if (!app)
        return ShortcutMerger::merge(std::nullopt, noAppName, nullptr, nullptr, {}, systemShortcuts_, nullptr,
                                     layoutMap_, asciiMap_);
    const std::optional<ShortcutTable> menu = parts_.harvest ? parts_.harvest->cached(*app) : std::nullopt;
    const Pack* pack = parts_.packs ? parts_.packs->pack(app->bundleID) : nullptr;
    const std::vector<FileBinding> files =
        parts_.fileBindings ? parts_.fileBindings(app->bundleID) : std::vector<FileBinding>{};
    const std::optional<SheetOverrides> overrides =
        parts_.sheets ? parts_.sheets->overrides(app->bundleID) : std::nullopt;
    return ShortcutMerger::merge(app->bundleID, app->name, menu ? &*menu : nullptr, pack, files,
                                 systemShortcuts_, overrides ? &*overrides : nullptr, layoutMap_, asciiMap_);
}

void ShortcutBook::changed() {
    if (onChange)
        onChange();
}

void ShortcutBook::frontAppChanged(const std::optional<FrontApp>& app) {
    const std::optional<FrontApp> previous = std::exchange(frontApp_, app);
    if (previous && isDesktopSettings(previous->bundleID) && (!app || app->bundleID != previous->bundleID))
        readSystemList();
    current_ = merge(frontApp_);
    rereads_ = 0;
    lacksMenuBridge_ = false;
    if (app)
        noteMenuBridge(*app);
    if (app && parts_.harvest) {
        readMenus(*app, HarvestReason::activated);
        isReadingMenus_ = !parts_.harvest->cached(*app) && parts_.harvest->isReading(*app);
    } else {
        isReadingMenus_ = false;
    }
    changed();
}

void ShortcutBook::noteMenuBridge(const FrontApp& app) {
    const auto table = parts_.harvest ? parts_.harvest->cached(app) : std::nullopt;
    if (!table || !table->items().empty() || !parts_.lacksMenuBridge) {
        lacksMenuBridge_ = false;
        return;
    }
    // Asked once per process: the libraries a process has loaded do not change their toolkit.
    if (bridgeChecked_.size() > 64)
        bridgeChecked_.clear();
    auto known = bridgeChecked_.find(app.pid);
    if (known == bridgeChecked_.end())
        known = bridgeChecked_.emplace(app.pid, parts_.lacksMenuBridge(app.pid)).first;
    lacksMenuBridge_ = known->second;
}

void ShortcutBook::menusMayHaveChanged(int32_t pid) {
    if (!frontApp_ || frontApp_->pid != pid || !parts_.harvest)
        return;
    readMenus(*frontApp_, HarvestReason::windowsChanged);
}

void ShortcutBook::readMenus(const FrontApp& app, HarvestReason reason) {
    std::weak_ptr<ShortcutBook> weak = weak_from_this();
    parts_.harvest->refresh(app, reason, [weak, app](const ShortcutTable&) {
        if (auto book = weak.lock())
            book->menusArrived(app);
    });
}

void ShortcutBook::menusArrived(const FrontApp& app) {
    if (!frontApp_ || *frontApp_ != app)
        return;
    // A read cut short by a busy machine, or made while the application was still building its menus,
    // is made again while the application stays in front, a few times per activation; the harvest
    // reads no more once two reads in a row ran out of time.
    if (rereads_ < maxRereads) {
        if (const auto table = parts_.harvest->cached(app); table && table->incomplete()) {
            ++rereads_;
            readMenus(app, HarvestReason::activated);
        }
    }
    const bool wasReading = std::exchange(isReadingMenus_, false);
    if (const auto table = parts_.harvest->cached(app)) {
        static const Logger log(LogCategory::shortcuts);
        log.debug("the menus of {} were read: {} shortcuts{}", app.name, table->items().size(),
                  table->incomplete() ? ", incomplete" : "");
    }
    noteMenuBridge(app);
    AppShortcuts merged = merge(frontApp_);
    if (!wasReading && merged == current_)
        return;
    current_ = std::move(merged);
    changed();
}

void ShortcutBook::keyMapChanged(CommandKeyMap layout, CommandKeyMap ascii) {
    layoutMap_ = std::move(layout);
    asciiMap_ = std::move(ascii);
    system_ = SystemShortcutIndex(systemShortcuts_, keyMap());
    current_ = merge(frontApp_);
    changed();
}

void ShortcutBook::packsArrived(std::shared_ptr<const PackLibrary> packs) {
    parts_.packs = std::move(packs);
    if (!frontApp_)
        return;
    AppShortcuts merged = merge(frontApp_);
    if (merged == current_)
        return;
    current_ = std::move(merged);
    changed();
}

void ShortcutBook::keybindingsChanged(const std::set<std::string>& bundleIDs) {
    std::set<std::string> others = bundleIDs;
    if (frontApp_)
        others.erase(frontApp_->bundleID);
    if (!others.empty() && onOtherAppsChanged)
        onOtherAppsChanged(others);
    if (frontApp_ && bundleIDs.contains(frontApp_->bundleID)) {
        current_ = merge(frontApp_);
        changed();
    }
}

AppShortcuts ShortcutBook::shortcuts(const std::string& bundleID, const std::string& appName) const {
    if (frontApp_ && frontApp_->bundleID == bundleID)
        return current_;
    const std::optional<ShortcutTable> menu =
        parts_.harvest ? parts_.harvest->cached(std::string_view(bundleID)) : std::nullopt;
    const Pack* pack = parts_.packs ? parts_.packs->pack(bundleID) : nullptr;
    const std::vector<FileBinding> files =
        parts_.fileBindings ? parts_.fileBindings(bundleID) : std::vector<FileBinding>{};
    const std::optional<SheetOverrides> overrides =
        parts_.sheets ? parts_.sheets->overrides(bundleID) : std::nullopt;
    return ShortcutMerger::merge(bundleID, appName, menu ? &*menu : nullptr, pack, files, systemShortcuts_,
                                 overrides ? &*overrides : nullptr, layoutMap_, asciiMap_);
}

bool ShortcutBook::hasMenus(std::string_view bundleID) const {
    return parts_.harvest && parts_.harvest->cached(bundleID).has_value();
}

bool ShortcutBook::hasPack(std::string_view bundleID) const {
    return parts_.packs && parts_.packs->pack(bundleID) != nullptr;
}

std::expected<void, SheetStoreError> ShortcutBook::saveOverrides(const SheetOverrides& sheet) {
    if (!parts_.sheets)
        return {};
    auto saved = parts_.sheets->save(sheet);
    if (!saved)
        return saved;
    if (frontApp_ && frontApp_->bundleID == sheet.bundleID)
        current_ = merge(frontApp_);
    changed();
    return {};
}

std::expected<void, FileError> ShortcutBook::removeOverrides(const std::string& bundleID) {
    if (!parts_.sheets)
        return {};
    auto removed = parts_.sheets->remove(bundleID);
    if (!removed)
        return removed;
    if (frontApp_ && frontApp_->bundleID == bundleID)
        current_ = merge(frontApp_);
    changed();
    return {};
}

void ShortcutBook::readSystemList() {
    if (!parts_.systemList || !parts_.harvest || !parts_.toMain)
        return;
    std::weak_ptr<ShortcutBook> weak = weak_from_this();
    parts_.harvest->perform([weak, list = parts_.systemList, toMain = parts_.toMain] {
        std::vector<SystemShortcut> read = list();
        toMain([weak, read = std::move(read)]() mutable {
            if (auto book = weak.lock())
                book->systemListArrived(std::move(read));
        });
    });
}

void ShortcutBook::systemListArrived(std::vector<SystemShortcut> list) {
    if (list == systemShortcuts_)
        return;
    systemShortcuts_ = std::move(list);
    system_ = SystemShortcutIndex(systemShortcuts_, keyMap());
    current_ = merge(frontApp_);
    changed();
}

std::optional<std::string> ShortcutBook::name(const Combo& combo) const {
    if (const Shortcut* shortcut = current_.shortcut(combo))
        return shortcut->name;
    return std::nullopt;
}

std::optional<std::string> ShortcutBook::toolName(const Combo& combo) const {
    if (const Shortcut* shortcut = current_.tool(combo))
        return shortcut->name;
    return std::nullopt;
}

std::optional<std::string> ShortcutBook::chordName(const Combo& first, const Combo& then) const {
    if (const Shortcut* shortcut = current_.chord(first, then))
        return shortcut->name;
    return std::nullopt;
}

std::optional<FaceLabels> ShortcutBook::labels(const BoardFace& face, const LayerFace* layer,
                                               const KeySet& held, const CheatsheetSettings& settings) const {
    return FaceBuilder::labels(face, current_, layer, held, settings, isReadingMenus_);
}

}  // namespace orvanta

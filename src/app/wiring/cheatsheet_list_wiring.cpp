#include "app/wiring/cheatsheet_list_wiring.h"

#include <cmath>

#include "app/cheatsheets/cheatsheet_list_host.h"
#include "app/overlay/overlay_controller.h"
#include "app/overlay/screen_space.h"
#include "app/wiring/app_wiring.h"

namespace orvanta {

namespace {

// What the cheatsheet list reads: the shortcut book once it has its sources; without them the
// application in front, with none of its shortcuts known.
class FrontAppListBook final : public CheatsheetListBook {
public:
    FrontAppListBook(std::weak_ptr<FrontAppTracker> frontApps, std::weak_ptr<const ShortcutBook> book)
        : frontApps_(std::move(frontApps)), book_(std::move(book)) {}

    AppShortcuts current() const override {
        if (auto book = book_.lock())
            return book->current();
        const auto app = frontApp();
        if (!app)
            return AppShortcuts(std::nullopt, std::string(SystemShortcutIndex::group), {}, {},
                                CommandKeyMap::us());
        return AppShortcuts(app->bundleID, app->name, {}, {}, CommandKeyMap::us());
    }
    std::optional<FrontApp> frontApp() const override {
        if (auto book = book_.lock())
            return book->frontApp();
        auto tracker = frontApps_.lock();
        return tracker ? tracker->current() : std::nullopt;
    }
    bool isReadingMenus() const override {
        auto book = book_.lock();
        return book && book->isReadingMenus();
    }
    bool lacksMenuBridge() const override {
        auto book = book_.lock();
        return book && book->lacksMenuBridge();
    }
    // The book lives as long as the wiring, which outlives the list.
    const SystemShortcutIndex& system() const override {
        auto book = book_.lock();
        return book ? book->system() : system_;
    }

private:
    std::weak_ptr<FrontAppTracker> frontApps_;
    std::weak_ptr<const ShortcutBook> book_;
    SystemShortcutIndex system_;
};

}  // namespace

WiredCheatsheetList::WiredCheatsheetList(Parts parts) {
    std::shared_ptr<CheatsheetListHost> listHost = parts.host;
    if (!listHost)
        listHost = std::make_shared<LiveCheatsheetListHost>(DesktopActivation{}, 0, nullptr);
    // The list's previews bring the board up wherever it would stand, also in Pill Only or hidden, with
    // the tag that names the previewed shortcuts (and its shadow) above or below it.
    listHost->overlayFrames = [board = parts.board, pill = parts.pill] {
        constexpr int tagShadow = 12;
        const int tag = static_cast<int>(std::ceil(OverlayController::tagRoom)) + tagShadow;
        std::vector<QRect> frames{
            ScreenSpace::toQt(board->occupiedFrame()).toAlignedRect().adjusted(0, -tag, 0, tag)};
        if (pill)
            if (const auto occupied = pill->occupiedFrame())
                frames.push_back(ScreenSpace::toQt(*occupied).toAlignedRect());
        return frames;
    };
    book_ = std::make_unique<FrontAppListBook>(parts.frontApps, parts.book);
    CheatsheetList::Overlay listOverlay = CheatsheetList::overlay(parts.coordinator);
    // A preview brings the board up also where it was hidden: it may come over the list.
    listOverlay.preview = [preview = std::move(listOverlay.preview),
                           standAside = std::move(parts.previewed)](const std::optional<Combo>& combo) {
        preview(combo);
        standAside();
    };
    list_ = std::make_unique<CheatsheetList>(*book_, std::move(listOverlay), std::move(listHost), nullptr,
                                             parts.windowRelease);
}

void AppWiring::buildCheatsheetList() {
    WiredCheatsheetList::Parts list;
    list.host = parts_.cheatsheetListHost;
    list.board = parts_.overlay;
    list.pill = parts_.pill;
    list.frontApps = parts_.frontApps;
    list.book = shortcutBook_;
    list.coordinator = coordinator_;
    list.windowRelease = parts_.windowRelease;
    list.previewed = weakly([](AppWiring& self) { self.ownWindowInFrontChanged(); });
    cheatsheets_ = std::make_unique<WiredCheatsheetList>(std::move(list));
    coordinator_->onPreviewEnded = weakly([](AppWiring& self) { self.cheatsheets_->list().previewEnded(); });
    OverlaySurface& board = *parts_.overlay;
    // Keys clicked during a preview wait until the front application has the keyboard again.
    std::weak_ptr<AppWiring*> previewOwner = self_;
    board.onPreviewClick = [previewOwner](std::function<void()> then) {
        auto self = previewOwner.lock();
        if (self && *self && (*self)->cheatsheets_) {
            (*self)->cheatsheets_->list().previewClicked(std::move(then));
            return;
        }
        if (then)
            then();
    };
}

// The shortcut book's changes reach the board, the list and the Cheatsheets pane.
void AppWiring::hookShortcutBookChanges() {
    std::weak_ptr<Coordinator> weakCoordinator = coordinator_;
    if (shortcutBook_) {
        std::weak_ptr<AppWiring*> weakSelf = self_;
        shortcutBook_->onChange = [weakCoordinator, weakSelf] {
            if (auto coordinator = weakCoordinator.lock())
                coordinator->shortcutsChanged();
            if (auto self = weakSelf.lock(); self && *self && (*self)->cheatsheets_)
                (*self)->cheatsheets_->list().shortcutsChanged();
            // The sheet editor follows while the settings window can show it; opening the window
            // reloads it anyway.
            if (auto self = weakSelf.lock();
                self && *self && (*self)->sheetEditing_ && (*self)->settingsWindow_->isOpen())
                (*self)->sheetEditing_->pane()->shortcutsChanged();
        };
        shortcutBook_->onOtherAppsChanged = weakly([](AppWiring& self, const std::set<std::string>& ids) {
            if (self.sheetEditing_ && self.settingsWindow_->isOpen())
                self.sheetEditing_->pane()->otherAppsChanged({ids.begin(), ids.end()});
        });
    }
}

}  // namespace orvanta

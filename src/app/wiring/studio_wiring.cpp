#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <utility>

#include "app/overlay/screen_space.h"
#include "app/studio/studio_host.h"
#include "app/wiring/app_wiring.h"
#include "core/catalogue/built_in_themes.h"

namespace orvanta {

// The Theme Studio exists only with a theme library and the window services of the launch. Its model and
// window live as long as the wiring; everything they ask of the rest of the program goes through the
// coordinator and the profile controller, held weakly.
void AppWiring::buildStudio() {
    if (!parts_.themeLibrary || !parts_.studio || !parts_.studio->host || !parts_.studio->autosave)
        return;
    StudioParts& studio = *parts_.studio;
    std::weak_ptr<Coordinator> coordinator = coordinator_;
    StudioModelParts model;
    model.library = parts_.themeLibrary;
    model.apply = [coordinator](const std::string& id) {
        if (auto held = coordinator.lock())
            held->select(id);
    };
    model.themeOnShow = [coordinator]() -> std::string {
        auto held = coordinator.lock();
        return held ? held->savedThemeID() : std::string(BuiltInThemes::defaultID);
    };
    model.geometry = [coordinator] {
        auto held = coordinator.lock();
        return held ? held->geometry()
                    : KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    };
    model.legends = [coordinator] {
        auto held = coordinator.lock();
        return held ? held->currentLegends() : LegendSet{};
    };
    model.profilesUsing = [weak = std::weak_ptr<AppWiring*>(self_)](const std::string& id) {
        auto self = weak.lock();
        if (!self || !*self || !(*self)->profileController_)
            return std::vector<std::string>{};
        return (*self)->profileController_->profilesUsing(id);
    };
    model.autosave = studio.autosave;
    model.host = studio.host;
    model.thumbnails = studio.thumbnails;
    if (studio.thumbnails)
        studio.thumbnails->setBoard(model.geometry);
    model.fonts = studio.fonts;
    studioModel_ = StudioModel::make(std::move(model));

    StudioWindowController::Services services;
    services.clock = parts_.clock;
    services.isKeyDown = parts_.isKeyDown;
    services.capsLockOn = parts_.capsLockOn;
    services.keyScheduler = studio.keyScheduler;
    services.accessibility =
        parts_.displayOptions ? parts_.displayOptions : AccessibilityDisplayOptions::live;
    // The stage shows only what the overlay's privacy rules would let the board show.
    services.keysShown = [coordinator](const KeyStateSnapshot& snapshot) {
        auto held = coordinator.lock();
        return held ? held->privacyFiltered(snapshot) : KeyStateSnapshot{};
    };
    // The window opens where the always-on-top board and pill leave its tray and stage in reach.
    services.overlayFrames = weaklyAnsweringFrames();
    studio_ = std::make_unique<StudioWindowController>(studioModel_, *studio.host, std::move(services),
                                                       studio.frames, parts_.windowRelease);
    studio.host->returnToOpener =
        weaklyAnswering([](AppWiring& self) { return self.returnToSettings(self.studioFromSettings_); });

    auto chain = [](std::function<void()>& slot, std::function<void()> next) {
        slot = [previous = slot, next = std::move(next)] {
            if (previous)
                previous();
            next();
        };
    };
    studio_->onInFrontChanged = weakly([](AppWiring& self, bool inFront) { self.studioInFront(inFront); });
    chain(coordinator_->onShownKeysChanged,
          weakly([](AppWiring& self) { self.studio_->shownKeysChanged(); }));
    chain(coordinator_->onBoardChanged, weakly([](AppWiring& self) { self.studio_->boardChanged(); }));
    // A theme chosen from the menu, a profile or automation changes what the Use button says.
    auto previousTheme = coordinator_->onThemeChanged;
    coordinator_->onThemeChanged = [previousTheme, weak = weakly([](AppWiring& self) {
                                                       self.studioModel_->themeOnShowChanged();
                                                   })](const Theme& theme) {
        if (previousTheme)
            previousTheme(theme);
        weak();
    };
}

std::function<std::vector<QRect>()> AppWiring::weaklyAnsweringFrames() {
    return [weak = std::weak_ptr<AppWiring*>(self_)] {
        auto self = weak.lock();
        return self && *self ? (*self)->overlayFrames() : std::vector<QRect>{};
    };
}

std::vector<QRect> AppWiring::overlayFrames() const {
    std::vector<QRect> frames;
    if (!coordinator_->isVisible())
        return frames;
    if (coordinator_->showsBoard())
        frames.push_back(ScreenSpace::toQt(parts_.overlay->occupiedFrame()).toAlignedRect());
    if (parts_.pill)
        if (const auto occupied = parts_.pill->occupiedFrame())
            frames.push_back(ScreenSpace::toQt(*occupied).toAlignedRect());
    return frames;
}

// The program's window that has the keyboard is never covered by the always-on-top board and pill: while
// one of its windows is in front and they would lie over it (a screen too small to keep both apart, a
// board made larger), they stand aside, and come back as soon as the person turns to another
// application's window or closes ours. The Studio's stage shows the board and the pill already.
class AppWiring::OwnWindowAside final : public VisibilityPolicy {
public:
    explicit OwnWindowAside(std::weak_ptr<VisibilityPolicy> inner) : inner_(std::move(inner)) {}
    bool isShown(bool personVisible) override {
        if (aside)
            return false;
        auto inner = inner_.lock();
        return inner ? inner->isShown(personVisible) : personVisible;
    }
    bool personToggled(bool personVisible) override {
        // Asked for by hand while it stands aside: the overlay comes back over the window, and stays
        // until the keyboard leaves it; the Welcome keeps it aside, shown as chosen once it lets go.
        if (aside && !takesAShowByHand)
            return personVisible;
        if (aside) {
            aside = false;
            overruledFor = std::exchange(asideFor, nullptr);
            return personVisible;
        }
        auto inner = inner_.lock();
        return inner ? inner->personToggled(personVisible) : !personVisible;
    }
    bool standsAside(bool personVisible) override {
        if (!aside)
            return false;
        auto inner = inner_.lock();
        return inner ? inner->isShown(personVisible) : personVisible;
    }
    bool letsPreviewsShow() override {
        if (aside)
            return false;
        auto inner = inner_.lock();
        return !inner || inner->letsPreviewsShow();
    }
    bool aside = false;
    bool takesAShowByHand = true;
    // The window with the keyboard it stands aside for, and the one it was shown over by hand; only
    // compared, never followed.
    const void* asideFor = nullptr;
    const void* overruledFor = nullptr;

private:
    std::weak_ptr<VisibilityPolicy> inner_;
};

void AppWiring::studioInFront(bool) {
    ownWindowInFrontChanged();
}

void AppWiring::followKeyWindow() {
    // Moved or made larger, the window in front may come under the board: asked again at every change.
    // Hidden, minimised, no longer active or gone, it lets the board back: a window being closed may still
    // read as visible and active when the keyboard leaves it, so it is asked again as it goes.
    for (const QMetaObject::Connection& connection : keyWindowMoves_)
        QObject::disconnect(connection);
    keyWindowMoves_.clear();
    if (QWindow* window = QGuiApplication::focusWindow()) {
        auto again = [weak = weakly([](AppWiring& self) { self.ownWindowInFrontChanged(); })] { weak(); };
        keyWindowMoves_.push_back(QObject::connect(window, &QWindow::xChanged, window, again));
        keyWindowMoves_.push_back(QObject::connect(window, &QWindow::yChanged, window, again));
        keyWindowMoves_.push_back(QObject::connect(window, &QWindow::widthChanged, window, again));
        keyWindowMoves_.push_back(QObject::connect(window, &QWindow::heightChanged, window, again));
        keyWindowMoves_.push_back(QObject::connect(window, &QWindow::visibleChanged, window, again));
        keyWindowMoves_.push_back(QObject::connect(window, &QWindow::windowStateChanged, window, again));
        keyWindowMoves_.push_back(QObject::connect(window, &QWindow::activeChanged, window, again));
        // Queued: the window is half torn down when it tells.
        keyWindowMoves_.push_back(
            QObject::connect(window, &QObject::destroyed, qGuiApp, again, Qt::QueuedConnection));
    }
    ownWindowInFrontChanged();
}

namespace {

// Whether the window has the keyboard now: it shows, and it or a window of its own (a menu, a dialog) is
// the focus window. Qt's active window is not asked: a window on its way out still reads as active, and
// a tool window reads as active beside any other of the program's windows.
bool holdsKeyboard(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (handle == nullptr || !window.isVisible() || window.isMinimized() || !handle->isExposed())
        return false;
    for (const QWindow* focus = QGuiApplication::focusWindow(); focus != nullptr;
         focus = focus->transientParent())
        if (focus == handle)
            return true;
    return false;
}

}  // namespace

std::optional<AppWiring::KeyWindow> AppWiring::ownKeyWindow() const {
    if (studio_ && studio_->isInFront())
        if (const std::optional<QRect> frame = studio_->frame())
            return KeyWindow{studio_.get(), *frame};
    std::vector<const QWidget*> windows;
    if (settingsWindow_->isBuilt())
        windows.push_back(&settingsWindow_->window());
    if (cheatsheetList_ && cheatsheetList_->panel())
        windows.push_back(cheatsheetList_->panel());
    const QWidget* welcome = product_ && product_->welcome() ? product_->welcome()->builtWindow() : nullptr;
    if (welcome != nullptr)
        windows.push_back(welcome);
    for (const QWidget* window : windows)
        if (holdsKeyboard(*window))
            return KeyWindow{window, window->frameGeometry(), window != welcome};
    return std::nullopt;
}

std::vector<QRect> AppWiring::standingFrames() {
    // Where the board and the pill stand while they show; while they stand aside the pill, which has no
    // place then, is taken to be where it was. A previewed shortcut brings the board up in any mode and
    // even while hidden.
    std::vector<QRect> frames;
    const bool aside = windowAside_ && windowAside_->aside;
    const bool previewing = coordinator_->previewCombo().has_value();
    if (!aside) {
        lastPillFrame_.reset();
        if (parts_.pill)
            if (const auto occupied = parts_.pill->occupiedFrame())
                lastPillFrame_ = ScreenSpace::toQt(*occupied).toAlignedRect();
        if (!coordinator_->isVisible() && !previewing)
            return frames;
    } else if (!coordinator_->settings().visible && !previewing) {
        return frames;
    }
    if (coordinator_->mode() != OverlayMode::pill || previewing)
        frames.push_back(ScreenSpace::toQt(parts_.overlay->occupiedFrame()).toAlignedRect());
    if (lastPillFrame_ && coordinator_->mode() != OverlayMode::keyboard)
        frames.push_back(*lastPillFrame_);
    return frames;
}

void AppWiring::ownWindowInFrontChanged() {
    if (stopped_ || !coordinator_ || !settingsWindow_)
        return;
    // Hiding the board may place it again (a drag it cancels), which asks again from inside: answered
    // once the hiding is done, from where the board then stands, so that what the program believes shown
    // is what is on screen.
    if (askingAside_) {
        askAsideAgain_ = true;
        return;
    }
    // A menu of the program's (the tray's, the grip's) takes the keyboard only while it is open: the
    // window under it keeps its place in front meanwhile, and the overlay does not come over it. A menu
    // just closed still holds the focus until the window gets it back, which asks again.
    const QWindow* focus = QGuiApplication::focusWindow();
    const bool menuOpen =
        QApplication::activePopupWidget() != nullptr || (focus != nullptr && focus->type() == Qt::Popup);
    if (windowAside_ && windowAside_->aside && menuOpen)
        return;
    askingAside_ = true;
    for (int round = 0; round < 4; ++round) {
        askAsideAgain_ = false;
        standAsideNow();
        if (!askAsideAgain_)
            break;
    }
    askingAside_ = false;
}

void AppWiring::standAsideNow() {
    const std::optional<KeyWindow> front = ownKeyWindow();
    if (!windowAside_) {
        if (!front)
            return;
        windowAside_ = std::make_shared<OwnWindowAside>(coordinator_->visibilityPolicy());
        coordinator_->setVisibilityPolicy(windowAside_);
    }
    OwnWindowAside& rule = *windowAside_;
    // A show by hand holds for the window that had the keyboard then, not for the next one.
    if (!front || front->id != rule.overruledFor)
        rule.overruledFor = nullptr;
    bool over = false;
    if (front)
        for (const QRect& overlay : standingFrames())
            over = over || overlay.intersects(front->frame);
    // A board the person moves or resizes stays under the hand, and where it is put over the window it
    // was put by hand.
    if (over && parts_.overlay->isMovedByHand())
        rule.overruledFor = front->id;
    const bool aside = over && rule.overruledFor == nullptr;
    rule.asideFor = aside ? front->id : nullptr;
    rule.takesAShowByHand = !aside || front->takesAShowByHand;
    if (aside == rule.aside)
        return;
    rule.aside = aside;
    coordinator_->visibilityPolicyChanged();
}

void AppWiring::hookStudioSounds() {
    if (!studioModel_ || !presentation_)
        return;
    // A sound picked in the Studio plays as the person types to try it; closing the Studio gives the
    // person's own sound settings back.
    studioModel_->onSoundPicked = weakly([](AppWiring& self, const std::optional<std::string>& id) {
        if (self.presentation_)
            self.presentation_->studioSoundPicked(id);
    });
    studioModel_->onClosed = weakly([](AppWiring& self) {
        if (self.presentation_)
            self.presentation_->studioClosed();
    });
}

void AppWiring::showStudio() {
    if (!studio_)
        return;
    if (!studio_->isOpen())
        studioFromSettings_ = settingsWindow_->isActive();
    studio_->show();
}

void AppWiring::showWelcomeAgain() {
    if (!product_)
        return;
    const WelcomeWindowController* open = product_->welcome();
    if (!open || !open->isOpen())
        welcomeFromSettings_ = settingsWindow_->isActive();
    product_->showWelcome(WelcomeModel::Step::look);
}

bool AppWiring::returnToSettings(bool& fromSettings) {
    if (!std::exchange(fromSettings, false) || !settingsWindow_->isOpen() || !settingsWindow_->isBuilt())
        return false;
    QWidget& settings = settingsWindow_->window();
    if (!settings.isVisible() || settings.isMinimized())
        return false;
    settingsHost_->present(settings);
    return true;
}

}  // namespace orvanta

#include "app/overlay/overlay_controller.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "app/overlay/screen_space.h"
#include "core/brand.h"
#include "core/clicktyping/click_to_type_copy.h"
#include "core/faces/click_router.h"
#include "render/gfx/transaction.h"
#include "render/render_thread.h"

namespace orvanta {

namespace {

double roundHalfAway(double v) {
    return std::round(v);
}

double distance(ScreenPoint a, ScreenPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool isKeyDown(const KeyPost& post) {
    if (const auto* key = std::get_if<KeyCodePost>(&post)) {
        return key->isDown;
    }
    if (const auto* media = std::get_if<MediaKeyPost>(&post)) {
        return media->isDown;
    }
    return false;
}

uint64_t hardwareFlags(Qt::KeyboardModifiers modifiers) {
    KeyModifiers held;
    if (modifiers & Qt::ShiftModifier) {
        held = held | KeyModifiers::shift;
    }
    if (modifiers & Qt::ControlModifier) {
        held = held | KeyModifiers::control;
    }
    if (modifiers & Qt::AltModifier) {
        held = held | KeyModifiers::option;
    }
    if (modifiers & Qt::MetaModifier) {
        held = held | KeyModifiers::command;
    }
    return held.eventFlags();
}

}  // namespace

AccessibilitySettingsOpener AccessibilitySettingsOpener::live() {
    AccessibilitySettingsOpener opener;
    // No prompt can grant anything on X11: the session either lets us see keys or it does not.
    opener.requestTrust = [] {};
    opener.open = [](const std::string& url) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    return opener;
}

const std::string& OverlayController::accessibilitySettingsURL() {
    static const std::string url = std::string(Brand::siteURL);
    return url;
}

OverlayController::OverlayController(OverlayControllerParts parts)
    : parts_(std::move(parts)),
      renderer_(parts_.renderer),
      store_(*parts_.settings),
      clock_(parts_.clock),
      scheduler_(*parts_.scheduler),
      boardPanel_(renderer_->scene()),
      gripPanel_(true),
      self_(std::make_shared<OverlayController*>(this)) {
    RenderThread::require(renderer_->thread().isMain(), [] {
        return "OverlayController: the overlay's renderer is used on the main thread only";
    });
    if (parts_.pointerMonitors) {
        pointerLocation_ = parts_.pointerMonitors->location;
        isButtonDown_ = parts_.pointerMonitors->isButtonDown;
    }
    boardPanel_.content().layerHost()->insertChild(renderer_->layer(), 0);
    gripAttached_ = true;
    noticePanel_.onOpenSettings = [this] {
        if (parts_.settingsOpener.requestTrust) {
            parts_.settingsOpener.requestTrust();
        }
        if (parts_.settingsOpener.open) {
            parts_.settingsOpener.open(accessibilitySettingsURL());
        }
    };

    GripView& grip = gripPanel_.gripView();
    grip.onMouseDown = [this](ScreenPoint p) { gripMouseDown(p); };
    grip.onMouseDragged = [this](ScreenPoint p) { gripMouseDragged(p); };
    grip.onMouseUp = [this](ScreenPoint p) { gripMouseUp(p); };
    grip.onMenu = [this](QPointF p) { gripMenu(p); };
    if (pointerLocation_) {
        grip.pointerLocation = pointerLocation_;
        boardPanel_.content().pointerLocation = pointerLocation_;
    }
    if (ClickToTypeButton* button = gripPanel_.clickToTypeButton()) {
        button->onClick = [this] {
            if (onClickToTypeButton) {
                onClickToTypeButton();
            }
        };
        button->onHover = [this](bool inside) {
            buttonHovered_ = inside;
            updateLabel();
        };
        button->onMenu = [this](QPointF p) { gripMenu(p); };
    }
    BoardContent& content = boardPanel_.content();
    content.onMouseDown = [this](QMouseEvent& event) {
        boardMouseDown(event.position(), hardwareFlags(event.modifiers()));
    };
    content.onMouseUp = [this](QMouseEvent& event) {
        mouseUpAnywhere(ScreenSpace::fromQt(event.globalPosition()));
    };
    content.onHandleBegan = [this](ScreenPoint p) { resizeBegan(p); };
    content.onHandleMoved = [this](ScreenPoint p) { resizeMoved(p); };
    content.onHandleEnded = [this](ScreenPoint p) { resizeEnded(p); };

    // Displays added, removed, resized or rearranged.
    auto changed = [this] { screenParametersChanged(); };
    auto watch = [this, changed](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &context_, changed);
        QObject::connect(screen, &QScreen::availableGeometryChanged, &context_, changed);
    };
    if (qGuiApp != nullptr) {
        for (QScreen* screen : QGuiApplication::screens()) {
            watch(screen);
        }
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &context_,
                         [watch, changed](QScreen* screen) {
                             watch(screen);
                             changed();
                         });
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &context_, changed);
        QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &context_, changed);
    }
    if (parts_.pointerMonitors) {
        installPointerMonitors(*parts_.pointerMonitors);
    }
}

OverlayController::~OverlayController() {
    *self_ = nullptr;
    scheduler_.cancel();
    monitors_.clear();
}

// Showing and hiding.

void OverlayController::show() {
    isShown_ = true;
    if (fadingOut_) {
        FadingOut taken = std::move(*fadingOut_);
        fadingOut_.reset();
        land(std::move(taken));
    }
    if (fadedForHide_) {
        fadedForHide_ = false;
        boardPanel_.window().fadeAlpha(boardAlpha_, 0);
    }
    lastActivity_ = now();
    if (isIdleFaded_) {
        restoreFromIdle();
    }
    boardPanel_.window().orderFront();
    gripAttached_ = true;
    orderChildren();
    syncNotice();
    refresh();
    armTimer();
}

void OverlayController::hide() {
    const std::optional<double> fade = nextHideFade_;
    nextHideFade_.reset();
    if (interact_.isActive) {
        interact_.leave();
        interactChanged();
    }
    cancelGesture();
    isShown_ = false;
    pointerInside_ = false;
    fader_.pointer(false, now());
    refresh();
    updateCallout();
    guidePanel_.window().orderOut();
    hideLabel();
    if (!fadingOut_) {
        const bool visible = boardPanel_.window().isVisible() && boardPanel_.window().opacity() > 0;
        if (fade && *fade > 0 && parts_.animated && !renderer_->options().reduceMotion && visible &&
            boardAlpha_ > 0) {
            fadeOutForHide(*fade);
        } else {
            boardPanel_.window().orderOut();
            orderChildren();
        }
    }
    armTimer();
}

void OverlayController::fadeOutForHide(double duration) {
    const int token = ++fadeOutToken_;
    fadingOut_ = FadingOut{token, std::nullopt, false, std::nullopt, false};
    fadedForHide_ = true;
    if (noticeAttached_ || noticePanel_.isVisible()) {
        noticeAttached_ = false;
        noticePanel_.window().orderOut();
    }
    boardPanel_.window().fadeAlpha(0, duration);
    std::weak_ptr<OverlayController*> self = self_;
    QTimer::singleShot(int(std::ceil(duration * 1000)), &context_, [self, token] {
        if (auto live = self.lock(); live && *live) {
            (*live)->finishFadeOut(token);
        }
    });
}

void OverlayController::finishFadeOut(int token) {
    if (!fadingOut_ || fadingOut_->token != token) {
        return;
    }
    FadingOut taken = std::move(*fadingOut_);
    fadingOut_.reset();
    boardPanel_.window().orderOut();
    orderChildren();
    land(std::move(taken));
}

void OverlayController::land(FadingOut fadingOut) {
    if (fadingOut.look) {
        applyLook(*fadingOut.look);
    }
    if (fadingOut.faceWaits) {
        applyFace(fadingOut.face);
    }
    if (fadingOut.placeAgain) {
        place();
        refresh();
    }
}

void OverlayController::raise() {
    if (!boardPanel_.window().isOrderedIn()) {
        return;
    }
    boardPanel_.window().raise();
    orderChildren();
}

// Children follow the board: on screen above it while attached and the board is.
void OverlayController::orderChildren() {
    const bool boardIn = boardPanel_.window().isOrderedIn();
    auto follow = [&](PanelWindow& window, bool attached) {
        if (attached && boardIn) {
            if (!window.isOrderedIn()) {
                window.orderFront();
            } else {
                window.raise();
            }
        } else if (window.isOrderedIn()) {
            window.orderOut();
        }
    };
    follow(gripPanel_.window(), gripAttached_);
    follow(gripLabelPanel_.window(), labelAttached_);
    follow(noticePanel_.window(), noticeAttached_ && noticeWanted_);
}

// Looks, faces and key state.

void OverlayController::apply(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                              double unit) {
    if (fadingOut_) {
        fadingOut_->look = Look{theme, geometry, legends, unit};
        return;
    }
    applyLook(Look{theme, geometry, legends, unit});
}

void OverlayController::applyLook(const Look& look) {
    theme_ = look.theme;
    unit_ = look.unit;
    renderer_->apply(look.geometry);
    renderer_->apply(look.theme);
    renderer_->apply(look.legends);
    if (gesture_ && std::holds_alternative<Resize>(*gesture_)) {
        gesture_.reset();
    }
    place();
    refresh();
}

void OverlayController::apply(const std::optional<FaceLabels>& face) {
    if (fadingOut_) {
        fadingOut_->faceWaits = true;
        fadingOut_->face = face;
        return;
    }
    applyFace(face);
}

void OverlayController::applyFace(const std::optional<FaceLabels>& face) {
    faceLabels_ = face;
    if (idleFadeSeconds_) {
        inUse();
    }
    renderer_->apply(face, parts_.appIcon);
    renderClicks();
    updateCallout();
}

void OverlayController::render(const KeyStateSnapshot& snapshot) {
    hardwareSnapshot_ = snapshot;
    if (idleFadeSeconds_) {
        inUse();
    }
    renderClicks();
}

void OverlayController::renderClicks() {
    const KeySet lit = typist_ ? typist_->lit() : KeySet();
    const KeySet latched = typist_ ? typist_->latched() : KeySet();
    KeyStateSnapshot shown = withClicks(hardwareSnapshot_, lit, latched);
    // A face's labels do not change with Shift or Option held.
    if (faceLabels_) {
        shown.layer = CharacterLayer::base;
    }
    renderer_->update(shown);
}

void OverlayController::inUse() {
    lastActivity_ = now();
    if (isIdleFaded_) {
        restoreFromIdle();
        armTimer();
    } else if (!armedDeadline_ && isShown_ && !pointerInside_) {
        armTimer();
    }
}

// Placement.

RenderOptions OverlayController::renderOptions(double unit) const {
    RenderOptions options;
    options.unit = unit;
    const AccessibilityDisplayOptions a11y =
        parts_.accessibilityOptions ? parts_.accessibilityOptions() : AccessibilityDisplayOptions{};
    options.reduceMotion = a11y.reduceMotion;
    options.increaseContrast = a11y.increaseContrast;
    options.reduceTransparency = a11y.reduceTransparency;
    const QScreen* screen = boardPanel_.window().screen();
    if (screen == nullptr && qGuiApp != nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    options.contentsScale = screen != nullptr ? screen->devicePixelRatio() : 2.0;
    return options;
}

void OverlayController::place() {
    if (!theme_) {
        return;
    }
    const std::vector<DisplayInfo> displays =
        parts_.displays ? parts_.displays() : std::vector<DisplayInfo>{};
    const double u = placementOverride_ && placementOverride_->unit ? *placementOverride_->unit : unit_;
    const RenderOptions options = renderOptions(u);
    renderer_->apply(options);
    const QSizeF size = renderer_->boardSize();
    const OverlaySettings& settings = store_.value();
    SurfaceLayout layout = settings.boardLayout(settings.mode);
    if (placementOverride_) {
        layout = placementOverride_->layout(layout);
    }
    const PlacedFrame placed =
        OverlayPlacement::frame({size.width(), size.height() + dockRoom()}, layout, displays);
    double height = size.height();
    if (placed.frame.width < size.width() - 0.5) {
        const double k = placed.frame.width / size.width();
        drawnUnit_ = u * k;
        RenderOptions smaller = options;
        smaller.unit = u * k;
        renderer_->apply(smaller);
        height = size.height() * k;
    } else {
        drawnUnit_ = u;
    }
    displayID_ = placed.displayID;
    currentDisplay_.reset();
    for (const DisplayInfo& display : displays) {
        if (display.id == placed.displayID) {
            currentDisplay_ = display;
            break;
        }
    }
    setBoardFrame({placed.frame.x, placed.frame.y, placed.frame.width, height});
}

void OverlayController::setBoardFrame(const ScreenRect& f) {
    boardFrame_ = {roundHalfAway(f.x), roundHalfAway(f.y), f.width, f.height};
    const ShadowRoom r = renderer_->shadowRoom();
    const double m = renderer_->plateFrameWidth() + BoardPanel::chromeRoom;
    windowRoom_ = {std::max({r.top, m, dockRoom() + gripOverlap + tagRoom}), std::max(r.left, m),
                   std::max({r.bottom, m, tagRoom}), std::max(r.right, m)};
    {
        gfx::TransactionScope transaction(*renderer_->scene());
        renderer_->layer()->setPosition({windowRoom_.left, windowRoom_.bottom});
    }
    placeTag(currentDisplay_);
    const ScreenRect window{boardFrame_.x - windowRoom_.left, boardFrame_.y - windowRoom_.bottom,
                            windowRoom_.left + std::ceil(boardFrame_.width) + windowRoom_.right,
                            windowRoom_.bottom + std::ceil(boardFrame_.height) + windowRoom_.top};
    if (window != windowFrame_) {
        windowFrame_ = window;
        boardPanel_.setFrame(window);
    }
    layoutContent();
    layoutChildren();
    if (onBoardFrameChange) {
        onBoardFrameChange(boardFrame_);
    }
}

void OverlayController::moveBoard(const ScreenRect& f, const DisplayInfo& display) {
    const double x = roundHalfAway(f.x);
    const double y = roundHalfAway(f.y);
    if (x == boardFrame_.x && y == boardFrame_.y) {
        return;
    }
    boardFrame_ = {x, y, f.width, f.height};
    placeTag(display);
    windowFrame_.x = x - windowRoom_.left;
    windowFrame_.y = y - windowRoom_.bottom;
    boardPanel_.setOrigin({windowFrame_.x, windowFrame_.y});
    layoutChildren();
    if (onBoardFrameChange) {
        onBoardFrameChange(boardFrame_);
    }
}

void OverlayController::placeTag(const std::optional<DisplayInfo>& display) {
    if (!display) {
        renderer_->place(TagPlacement::below());
        return;
    }
    const ScreenRect& vf = display->visibleFrame;
    const double clearance = dockRoom() + gripOverlap;
    const double below = boardFrame_.minY() - vf.minY();
    const double above = std::min(vf.maxY() - boardFrame_.maxY() - clearance, tagRoom);
    renderer_->place(above <= below ? TagPlacement::below() : TagPlacement::above(clearance));
}

void OverlayController::layoutContent() {
    const ScreenRect plate{windowRoom_.left, windowRoom_.bottom, boardFrame_.width, boardFrame_.height};
    double radius = 0;
    std::optional<PlateMaterial> material;
    std::optional<CornerRadii> corners;
    if (theme_) {
        radius = theme_->plate.radius * drawnUnit_ / 46;
        radius = std::max(0.0, std::min({radius, boardFrame_.width / 2, boardFrame_.height / 2}));
        if (!renderer_->options().reduceTransparency) {
            material = theme_->plate.material;
        }
        if (theme_->plate.corners) {
            corners = renderer_->plateCorners();
        }
    }
    boardPanel_.content().layout(plate, radius, material, corners, renderer_->plateFrameWidth());
}

double OverlayController::dockRoom() const {
    const OverlaySettings& settings = store_.value();
    if (settings.mode == OverlayMode::both && docksPill_) {
        return settings.pill.scale() * 60 + 19;
    }
    return 0;
}

ScreenRect OverlayController::gripFrame() const {
    const ScreenRect panel = gripPanel_.frame();
    return {panel.x, panel.y, GripPanel::size.width, GripPanel::size.height};
}

ScreenRect OverlayController::clickToTypeButtonFrame() const {
    const ScreenRect grip = gripFrame();
    return {grip.maxX() + GripPanel::buttonGap, grip.y, GripPanel::buttonSize.width,
            GripPanel::buttonSize.height};
}

void OverlayController::layoutChildren() {
    const bool shows = store_.value().mode != OverlayMode::pill;
    if (gripPanel_.showsButton() != shows) {
        gripPanel_.setShowsButton(shows);
    }
    const ScreenRect frame{roundHalfAway(boardFrame_.midX() - GripPanel::size.width / 2),
                           roundHalfAway(boardFrame_.maxY() - gripOverlap), gripPanel_.panelSize().width,
                           GripPanel::size.height};
    if (frame != gripPanel_.frame()) {
        gripPanel_.setFrame(frame);
    }
    updateLabel();
    layoutNotice();
}

void OverlayController::layoutNotice() {
    const ScreenSize size = noticePanel_.contentSize();
    double x = boardFrame_.minX();
    double y = std::max(boardFrame_.maxY() + gripOverlap, boardFrame_.maxY() + dockRoom()) + noticeGap;
    if (currentDisplay_) {
        const ScreenRect& vf = currentDisplay_->visibleFrame;
        if (vf.maxY() < y + size.height) {
            y = boardFrame_.minY() - noticeGap - size.height;
        }
        x = std::max(vf.minX(), std::min(vf.maxX() - size.width, x));
    }
    const ScreenRect frame{roundHalfAway(x), roundHalfAway(y), size.width, size.height};
    if (frame != noticePanel_.frame()) {
        noticePanel_.setFrame(frame);
    }
}

ScreenRect OverlayController::occupiedFrame() const {
    ScreenRect frame = boardFrame_;
    frame.height += std::max(dockRoom(), gripOverlap);
    if (noticeWanted_ && noticePanel_.isVisible()) {
        const ScreenRect notice = noticePanel_.frame();
        const double left = std::min(frame.minX(), notice.minX());
        const double bottom = std::min(frame.minY(), notice.minY());
        const double right = std::max(frame.maxX(), notice.maxX());
        const double top = std::max(frame.maxY(), notice.maxY());
        frame = {left, bottom, right - left, top - bottom};
    }
    return frame;
}

void OverlayController::screenParametersChanged() {
    cancelGesture();
    place();
    refresh();
}

void OverlayController::setPlacementOverride(const std::optional<PlacementOverride>& placement) {
    if (placement == placementOverride_) {
        return;
    }
    placementOverride_ = placement;
    if (fadingOut_) {
        fadingOut_->placeAgain = true;
        return;
    }
    cancelGesture();
    place();
    refresh();
    if (lastPointer_) {
        pointerMoved(*lastPointer_);
    }
}

void OverlayController::setDocksPill(bool docks) {
    if (docks == docksPill_) {
        return;
    }
    docksPill_ = docks;
    place();
    refresh();
}

void OverlayController::accessibilityOptionsChanged() {
    if (!theme_) {
        return;
    }
    renderer_->apply(renderOptions(drawnUnit_));
    layoutContent();
}

// Alpha, reveal and the timer.

void OverlayController::setBoardAlpha(double alpha, double duration) {
    boardPanel_.window().fadeAlpha(alpha, parts_.animated ? duration : 0);
}

void OverlayController::refresh() {
    double alpha = fader_.alpha;
    if (isIdleFaded_) {
        alpha = 0;
    } else if (interact_.isActive || gesture_) {
        alpha = 1.0;
    }
    if (alpha != boardAlpha_) {
        boardAlpha_ = alpha;
        setBoardAlpha(alpha, 0.25);
    }
    const bool reveal = pointerInside_ || interact_.isActive || gesture_.has_value();
    if (reveal != gripPanel_.isRevealed) {
        gripPanel_.isRevealed = reveal;
        gripPanel_.window().setClickThrough(!reveal);
        gripPanel_.window().fadeAlpha(reveal && !gripPanel_.isIdleFaded ? 1 : 0, parts_.animated ? 0.12 : 0);
    }
    if (theme_) {
        gripPanel_.apply(GripStyle(theme_->plate.fill, interact_.isActive));
    }
    if (ClickToTypeButton* button = gripPanel_.clickToTypeButton()) {
        button->setOn(interact_.isPinned);
        button->setEnabled(clickToTypeAvailable_);
    }
    if (!reveal) {
        buttonHovered_ = false;
    }
    updateLabel();
    updateMouseCatching();
    KeySet dimmed;
    if (interact_.isActive && capsLockRefused_) {
        dimmed.insert(KeyID::capsLock);
    }
    renderer_->setDimmed(dimmed);
}

std::optional<double> OverlayController::idleDeadline() const {
    if (!idleFadeSeconds_ || !isShown_ || isIdleFaded_ || pointerInside_ || gesture_ ||
        !hardwareSnapshot_.pressed.empty() || faceLabels_ || noticeWanted_ || clickToTypeNotice_) {
        return std::nullopt;
    }
    return lastActivity_ + *idleFadeSeconds_;
}

void OverlayController::armTimer() {
    std::optional<double> earliest;
    auto consider = [&](std::optional<double> deadline) {
        if (deadline && (!earliest || *deadline < *earliest)) {
            earliest = deadline;
        }
    };
    consider(fader_.nextDeadline());
    consider(interact_.nextDeadline());
    if (typist_) {
        consider(typist_->nextDeadline());
        if (typist_->isHolding()) {
            consider(heldCheckAt_);
        }
    }
    consider(noticeUntil_);
    if (clickToTypeNotice_) {
        consider(clickToTypeNotice_->until);
    }
    consider(idleDeadline());
    if (!earliest) {
        armedDeadline_.reset();
        scheduler_.cancel();
        return;
    }
    armedDeadline_ = earliest;
    std::weak_ptr<OverlayController*> self = self_;
    scheduler_.schedule(std::max(0.0, *earliest - now()), [self] {
        if (auto live = self.lock(); live && *live) {
            (*live)->tick();
        }
    });
}

void OverlayController::tick() {
    const double t = now();
    armedDeadline_.reset();
    if (typist_ && typist_->isHolding()) {
        heldCapTick(t);
    }
    if (fader_.fadeAt && *fader_.fadeAt <= t) {
        fader_.tick(t);
    }
    if (interact_.timeoutAt && *interact_.timeoutAt <= t) {
        interact_.leave();
        interactChanged();
    }
    if (noticeUntil_ && *noticeUntil_ <= t) {
        noticeUntil_.reset();
        renderer_->showNotice(std::nullopt);
    }
    if (clickToTypeNotice_ && clickToTypeNotice_->until <= t) {
        clickToTypeNotice_.reset();
        lastActivity_ = t;
    }
    if (const auto idle = idleDeadline(); idle && t >= *idle) {
        fadeForIdle();
    }
    refresh();
    armTimer();
}

void OverlayController::fadeForIdle() {
    isIdleFaded_ = true;
    boardAlpha_ = 0;
    const double duration = parts_.animated && !renderer_->options().reduceMotion ? 0.5 : 0;
    boardPanel_.window().fadeAlpha(0, duration);
    if (!gripPanel_.isIdleFaded) {
        gripPanel_.isIdleFaded = true;
        gripPanel_.window().fadeAlpha(0, duration);
    }
}

void OverlayController::restoreFromIdle() {
    isIdleFaded_ = false;
    boardAlpha_ = (interact_.isActive || gesture_) ? 1.0 : fader_.alpha;
    boardPanel_.window().fadeAlpha(boardAlpha_, 0);
    if (gripPanel_.isIdleFaded) {
        gripPanel_.isIdleFaded = false;
        gripPanel_.window().fadeAlpha(gripPanel_.isRevealed ? 1 : 0, 0);
    }
}

void OverlayController::setIdleFadeSeconds(std::optional<double> seconds) {
    if (seconds != idleFadeSeconds_) {
        idleFadeSeconds_ = seconds;
        lastActivity_ = now();
        if (!seconds && isIdleFaded_) {
            restoreFromIdle();
        }
    }
    armTimer();
}

// Notices, callout and label.

void OverlayController::showNotice(std::string_view tag, double seconds) {
    noticeUntil_ = now() + seconds;
    renderer_->showNotice(std::string(tag));
    armTimer();
}

void OverlayController::showPermissionNotice(bool wanted) {
    if (wanted == noticeWanted_) {
        syncNotice();
        return;
    }
    noticeWanted_ = wanted;
    lastActivity_ = now();
    if (wanted && isIdleFaded_) {
        restoreFromIdle();
    }
    syncNotice();
    armTimer();
}

void OverlayController::syncNotice() {
    if (noticeWanted_ && !noticeAttached_) {
        layoutNotice();
        noticeAttached_ = true;
        orderChildren();
    } else if (!noticeWanted_ && (noticeAttached_ || noticePanel_.isVisible())) {
        noticeAttached_ = false;
        noticePanel_.window().orderOut();
    }
}

void OverlayController::updateCallout() {
    std::optional<KeyID> key;
    if (isShown_ && interact_.isActive && faceLabels_ && lastPointer_ &&
        boardFrame_.contains(*lastPointer_)) {
        const QPointF point(lastPointer_->x - boardFrame_.minX(), boardFrame_.maxY() - lastPointer_->y);
        if (auto found = renderer_->key(point); found && renderer_->fullName(*found)) {
            key = found;
        }
    }
    if (key && key != calloutKey_) {
        calloutKey_ = key;
        renderer_->showCallout(key);
    } else if (!key && calloutKey_) {
        calloutKey_.reset();
        renderer_->showCallout(std::nullopt);
    }
}

void OverlayController::updateLabel() {
    if (!isShown_ || !gripPanel_.isRevealed || !gripPanel_.showsButton()) {
        hideLabel();
        return;
    }
    std::string text;
    if (buttonHovered_) {
        std::optional<std::string> keys = std::string(ClickToTypeCopy::hotKey);
        if (clickToTypeKeys) {
            keys = clickToTypeKeys();
        }
        text = ClickToTypeCopy::label(interact_.isPinned, keys);
    } else if (clickToTypeNotice_) {
        text = clickToTypeNotice_->text;
    } else {
        hideLabel();
        return;
    }
    const ScreenSize size = GripLabelPanel::size(text);
    const ScreenRect grip = gripPanel_.frame();
    double x = grip.x + 102;
    double y = roundHalfAway(grip.y + 9 - size.height / 2);
    if (currentDisplay_) {
        const ScreenRect& vf = currentDisplay_->visibleFrame;
        if (vf.maxX() < x + size.width) {
            x = grip.x - 6 - size.width;
        }
        x = std::max(vf.minX(), std::min(vf.maxX() - size.width, x));
        y = std::max(vf.minY(), std::min(vf.maxY() - size.height, y));
    }
    gripLabelPanel_.show(text, {x, y, size.width, size.height});
    if (!labelAttached_) {
        labelAttached_ = true;
        orderChildren();
    }
}

void OverlayController::hideLabel() {
    if (labelAttached_ || gripLabelPanel_.isVisible()) {
        labelAttached_ = false;
        gripLabelPanel_.window().orderOut();
    }
}

// The interaction mode and gestures.

void OverlayController::toggleInteract() {
    if (!isShown_) {
        return;
    }
    interact_.gripClicked(now());
    interactChanged();
    armTimer();
}

void OverlayController::escapePressed() {
    if (interact_.isActive && !interact_.isPinned) {
        interact_.leave();
        interactChanged();
        armTimer();
    }
}

void OverlayController::boardClicked() {
    const double t = now();
    interact_.boardClicked(t);
    lastActivity_ = t;
    if (isIdleFaded_) {
        restoreFromIdle();
    }
    armTimer();
}

void OverlayController::interactChanged() {
    const bool on = interact_.isActive;
    if (on) {
        makeTypist();
        if (pointerLocation_) {
            lastPointer_ = pointerLocation_();
        }
    } else {
        endTypingSession();
    }
    boardPanel_.content().setInteracting(on);
    updateCallout();
    if (!on) {
        if (gesture_ && std::holds_alternative<Resize>(*gesture_)) {
            cancelGesture();
        }
        if (fader_.isPointerInside) {
            const double t = now();
            fader_.pointer(false, t);
            fader_.pointer(true, t);
            armTimer();
        }
    }
    refresh();
    if (parts_.onInteractChange) {
        parts_.onInteractChange(on);
    }
}

void OverlayController::updateMouseCatching() {
    PanelWindow& window = boardPanel_.window();
    if (!interact_.isActive) {
        window.setClickThrough(true);
        return;
    }
    if (gesture_ || boardPressed_) {
        return;
    }
    bool catches = false;
    if (lastPointer_) {
        catches = boardFrame_.contains(*lastPointer_);
        if (!catches && boardPanel_.content().isHandleVisible()) {
            ScreenRect handle = boardPanel_.content().handleFrame();
            handle.x += windowFrame_.x;
            handle.y += windowFrame_.y;
            catches = handle.contains(*lastPointer_);
        }
    }
    window.setClickThrough(!catches);
}

void OverlayController::gripMouseDown(ScreenPoint point) {
    gesture_ = Press{point, boardFrame_};
    refresh();
}

void OverlayController::gripMouseDragged(ScreenPoint point) {
    if (!gesture_) {
        return;
    }
    if (const auto* press = std::get_if<Press>(&*gesture_)) {
        if (distance(point, press->down) <= dragThreshold) {
            return;
        }
        gesture_ =
            Drag{press->down, press->start, parts_.displays ? parts_.displays() : std::vector<DisplayInfo>{}};
    }
    if (std::holds_alternative<Drag>(*gesture_)) {
        dragTo(point);
    }
}

void OverlayController::gripMouseUp(ScreenPoint point) {
    if (!gesture_) {
        return;
    }
    const Gesture taken = *gesture_;
    gesture_.reset();
    if (const auto* press = std::get_if<Press>(&taken)) {
        if (distance(point, press->down) <= dragThreshold && isShown_) {
            interact_.gripClicked(now());
            interactChanged();
            armTimer();
        }
    } else if (std::holds_alternative<Drag>(taken)) {
        finishDrag();
    }
    refresh();
}

void OverlayController::gripMenu(const QPointF& point) {
    cancelGesture();
    refresh();
    if (showMenu) {
        showMenu(&gripPanel_.window(), point);
    }
}

void OverlayController::dragTo(ScreenPoint p) {
    const auto* drag = std::get_if<Drag>(&*gesture_);
    if (drag == nullptr) {
        return;
    }
    interact_.boardClicked(now());
    const ScreenRect frame{drag->start.x + (p.x - drag->down.x), drag->start.y + (p.y - drag->down.y),
                           drag->start.width, drag->start.height};
    std::optional<DisplayInfo> target = OverlayPlacement::displayContainingMostOf(frame, drag->displays);
    if (!target) {
        for (const DisplayInfo& display : drag->displays) {
            if (display.id == displayID_) {
                target = display;
                break;
            }
        }
    }
    if (!target && !drag->displays.empty()) {
        target = drag->displays.front();
    }
    if (!target) {
        return;
    }
    const ScreenRect snapped = OverlayPlacement::snap(frame, *target).frame;
    const ScreenRect clamped =
        OverlayPlacement::clamp({snapped.x, snapped.y, snapped.width, snapped.height + dockRoom()}, *target);
    const ScreenRect final{clamped.x, clamped.y, snapped.width, snapped.height};
    moveBoard(final, *target);
    guidePanel_.show(OverlayPlacement::guides(final, *target), target->visibleFrame);
    if (!guidePanel_.window().isOrderedIn()) {
        guidePanel_.window().orderFront();
        // Directly below the board.
        boardPanel_.window().raise();
        orderChildren();
    }
    refresh();
}

void OverlayController::finishDrag() {
    guidePanel_.window().orderOut();
    guidePanel_.clear();
    const std::optional<std::string> id = savePosition();
    if (id && placementOverride_ && placementOverride_->displayID) {
        placementOverride_ = PlacementOverride{*id, std::nullopt, placementOverride_->unit};
    }
    place();
    const double t = now();
    if (fader_.isPointerInside) {
        fader_.pointer(false, t);
        fader_.pointer(true, t);
        armTimer();
    }
    lastActivity_ = now();
    armTimer();
}

void OverlayController::dragBoard(double dx, double dy) {
    lastActivity_ = now();
    if (isIdleFaded_) {
        restoreFromIdle();
    }
    if (!gesture_) {
        gesture_ =
            Drag{{0, 0}, boardFrame_, parts_.displays ? parts_.displays() : std::vector<DisplayInfo>{}};
    }
    if (std::holds_alternative<Drag>(*gesture_)) {
        dragTo({dx, dy});
    }
}

void OverlayController::endBoardDrag() {
    if (gesture_ && std::holds_alternative<Drag>(*gesture_)) {
        gesture_.reset();
        finishDrag();
        refresh();
    }
}

void OverlayController::cancelGesture() {
    if (!gesture_) {
        return;
    }
    const Gesture taken = *gesture_;
    gesture_.reset();
    if (std::holds_alternative<Drag>(taken)) {
        guidePanel_.window().orderOut();
        guidePanel_.clear();
        place();
    } else if (std::holds_alternative<Resize>(taken)) {
        place();
    }
}

void OverlayController::resizeBegan(ScreenPoint point) {
    if (!interact_.isActive) {
        return;
    }
    gesture_ = Resize{point, boardFrame_, drawnUnit_};
    boardClicked();
}

void OverlayController::resizeMoved(ScreenPoint p) {
    if (!gesture_) {
        return;
    }
    const auto* resize = std::get_if<Resize>(&*gesture_);
    if (resize == nullptr) {
        return;
    }
    interact_.boardClicked(now());
    const ScreenRect& start = resize->start;
    const double sx = (p.x - resize->down.x + start.width) / start.width;
    const double sy = (start.height - (p.y - resize->down.y)) / start.height;
    const double scale = std::abs(sy - 1) <= std::abs(sx - 1) ? sx : sy;
    const double u = OverlayPlacement::resizedUnit(resize->startUnit * scale);
    if (u == drawnUnit_) {
        return;
    }
    drawnUnit_ = u;
    renderer_->apply(renderOptions(u));
    const QSizeF size = renderer_->boardSize();
    ScreenRect frame{start.minX(), start.maxY() - size.height(), size.width(), size.height()};
    if (currentDisplay_) {
        const ScreenRect clamped = OverlayPlacement::clamp(
            {frame.x, frame.y, frame.width, frame.height + dockRoom()}, *currentDisplay_);
        frame.x = clamped.x;
        frame.y = clamped.y;
    }
    setBoardFrame(frame);
}

void OverlayController::resizeEnded(ScreenPoint point) {
    if (!gesture_ || !std::holds_alternative<Resize>(*gesture_)) {
        return;
    }
    resizeMoved(point);
    gesture_.reset();
    if (!placementOverride_ || !placementOverride_->position) {
        savePosition();
    }
    if (placementOverride_) {
        const PlacementOverride o = *placementOverride_;
        PlacementOverride next;
        if (o.displayID) {
            next.displayID = displayID_;
        }
        if (o.position && currentDisplay_) {
            next.position = OverlayPlacement::position(boardFrame_, *currentDisplay_);
        }
        placementOverride_ = next;
    }
    unit_ = drawnUnit_;
    boardClicked();
    if (onUnitChosen) {
        onUnitChosen(drawnUnit_);
    }
    refresh();
}

std::optional<std::string> OverlayController::savePosition() {
    const std::vector<DisplayInfo> displays =
        parts_.displays ? parts_.displays() : std::vector<DisplayInfo>{};
    const std::optional<DisplayInfo> display =
        OverlayPlacement::displayContainingMostOf(boardFrame_, displays);
    if (!display) {
        return std::nullopt;
    }
    OverlaySettings settings = store_.value();
    SurfaceLayout layout = settings.boardLayout(settings.mode);
    layout.positions[display->id] = OverlayPlacement::position(boardFrame_, *display);
    if (!placementOverride_ || !placementOverride_->displayID) {
        layout.lastDisplay = display->id;
    }
    settings.setBoardLayout(layout, settings.mode);
    store_.setValue(std::move(settings));
    return display->id;
}

// The pointer.

void OverlayController::installPointerMonitors(const PointerMonitorInstaller& installer) {
    const PointerEventMask mask = PointerEventMask::of(PointerEventType::leftUp) |
                                  PointerEventMask::of(PointerEventType::moved) |
                                  PointerEventMask::of(PointerEventType::leftDragged);
    std::weak_ptr<OverlayController*> self = self_;
    auto location = installer.location;
    auto handle = [self, location](const PointerMonitorEvent& event) {
        auto live = self.lock();
        if (!live || !*live) {
            return;
        }
        if (event.type == PointerEventType::leftUp) {
            (*live)->mouseUpAnywhere(location());
        }
        (*live)->pointerMoved(location());
    };
    if (installer.addGlobal) {
        if (auto token = installer.addGlobal(mask, handle)) {
            monitors_.push_back(std::move(token));
        }
    }
    if (installer.addLocal) {
        auto local = [handle](const PointerMonitorEvent& event) {
            handle(event);
            return std::optional(event);
        };
        if (auto token = installer.addLocal(mask, local)) {
            monitors_.push_back(std::move(token));
        }
    }
}

void OverlayController::pointerMoved(ScreenPoint p) {
    lastPointer_ = p;
    if (!isShown_) {
        return;
    }
    const bool inside = boardFrame_.contains(p) || gripPanel_.frame().contains(p);
    const double t = now();
    if (inside) {
        lastActivity_ = t;
        if (isIdleFaded_) {
            restoreFromIdle();
        }
        pointerInside_ = true;
        fader_.pointer(true, t);
    } else {
        if (pointerInside_) {
            lastActivity_ = t;
        }
        pointerInside_ = false;
        fader_.pointer(false, t);
    }
    refresh();
    updateCallout();
    armTimer();
}

// Click to Type.

void OverlayController::toggleClickToType() {
    if (!isShown_) {
        return;
    }
    lastActivity_ = now();
    if (isIdleFaded_) {
        restoreFromIdle();
    }
    const bool was = interact_.isActive;
    interact_.menuToggled(now());
    if (interact_.isActive != was) {
        interactChanged();
    } else {
        refresh();
    }
    armTimer();
}

void OverlayController::setClickToTypeAvailable(bool available) {
    if (available == clickToTypeAvailable_) {
        return;
    }
    clickToTypeAvailable_ = available;
    refresh();
}

void OverlayController::makeTypist() {
    const TypingSettings typing = parts_.typingSettings ? parts_.typingSettings() : TypingSettings{};
    typist_.emplace(typing.repeatDelay, typing.repeatInterval, typing.fnKeysAreStandard);
}

void OverlayController::boardMouseDown(const QPointF& windowPoint, uint64_t hardware) {
    boardClicked();
    if (!interact_.isActive || !typist_) {
        return;
    }
    boardPressed_ = true;
    // From the window's top left to the board's top left (the renderer's root is y-downwards).
    const double windowHeight = windowFrame_.height;
    const double upward = windowHeight - windowPoint.y();
    const QPointF point(windowPoint.x() - windowRoom_.left, windowRoom_.bottom + boardFrame_.height - upward);
    const std::optional<KeyID> key = renderer_->key(point);
    if (!key) {
        return;
    }
    const KeyboardGeometry geometry = renderer_->geometry();
    const KeyCap* f1 = geometry.cap(KeyID::f1);
    typist_->setTopRowPrintsMedia(f1 != nullptr && f1->fixedLabel && f1->fixedLabel->symbol);
    bool opensWait = false;
    if (faceLabels_ && faceLabels_->sendsShownSet && onPreviewClick && !waitingPosts_) {
        waitingPosts_ = std::vector<Waiting>{};
        ++waitingToken_;
        opensWait = true;
    }
    const BoardFace face = faceLabels_ ? faceLabels_->face : BoardFace::keys();
    const KeySet fnKeys = faceLabels_ ? faceLabels_->fnKeys : KeySet();
    const bool sendsShownSet = faceLabels_ && faceLabels_->sendsShownSet;
    const auto layerHasKey = [this](const UUID&, KeyID k) {
        return faceLabels_ && faceLabels_->caps.contains(k);
    };
    const ClickRoute route = ClickRouter::route(*key, face, fnKeys, sendsShownSet, layerHasKey);
    const double t = now();
    std::vector<KeyPost> posts;
    std::optional<UUID> layer;
    if (const auto* with = std::get_if<ClickRoute::SendWith>(&route.value)) {
        posts = typist_->capDown(*key, hardware, with->extraFlags, false, t);
    } else if (std::holds_alternative<ClickRoute::TypeKey>(route.value)) {
        posts = typist_->capDown(*key, hardware, 0, false, t);
    } else if (std::holds_alternative<ClickRoute::SendBareKey>(route.value)) {
        posts = typist_->capDown(*key, hardware, 0, true, t);
    } else if (std::holds_alternative<ClickRoute::Nothing>(route.value)) {
        posts = typist_->capUp(t);
    } else if (const auto* run = std::get_if<ClickRoute::RunLayerKey>(&route.value)) {
        posts = typist_->releaseAll();
        layer = run->layerID;
    }
    if (typist_->isHolding()) {
        heldCheckAt_ = t + heldButtonCheck;
    }
    send(*key, posts);
    if (layer && onLayerKeyClicked) {
        onLayerKeyClicked(*layer, *key);
    }
    renderClicks();
    armTimer();
    reportLatches();
    if (opensWait) {
        const int token = waitingToken_;
        std::weak_ptr<OverlayController*> self = self_;
        onPreviewClick([self, token] {
            auto live = self.lock();
            if (!live || !*live) {
                return;
            }
            OverlayController& controller = **live;
            if (controller.waitingToken_ != token || !controller.waitingPosts_) {
                return;
            }
            std::vector<Waiting> waiting = std::move(*controller.waitingPosts_);
            controller.waitingPosts_.reset();
            for (const Waiting& w : waiting) {
                controller.send(w.clicked, {w.post});
            }
        });
    }
}

void OverlayController::send(KeyID clicked, const std::vector<KeyPost>& posts) {
    if (posts.empty()) {
        return;
    }
    if (waitingPosts_) {
        for (const KeyPost& post : posts) {
            waitingPosts_->push_back({clicked, post});
        }
        return;
    }
    std::vector<KeyPost> refused = parts_.keyPoster ? parts_.keyPoster->post(posts) : posts;
    const bool togglesCapsLock = std::any_of(posts.begin(), posts.end(), [](const KeyPost& p) {
        return std::holds_alternative<CapsLockToggle>(p);
    });
    if (togglesCapsLock) {
        capsLockRefused_ = std::any_of(refused.begin(), refused.end(), [](const KeyPost& p) {
            return std::holds_alternative<CapsLockToggle>(p);
        });
    }
    // Only what went out is voiced and captioned.
    std::vector<KeyPost> posted;
    for (const KeyPost& post : posts) {
        const auto it = std::find(refused.begin(), refused.end(), post);
        if (it != refused.end()) {
            refused.erase(it);
        } else {
            posted.push_back(post);
        }
    }
    report(clicked, posted);
}

void OverlayController::report(KeyID clicked, const std::vector<KeyPost>& posted) {
    if (!onKeyClicked) {
        return;
    }
    for (const KeyPost& post : posted) {
        if (!isKeyDown(post)) {
            continue;
        }
        if (const auto* key = std::get_if<KeyCodePost>(&post)) {
            std::optional<KeyID> id = keyIDFromMacKeyCode(key->code);
            if (!id) {
                id = KeyAliases::keyIDForAliasCode(key->code);
            }
            onKeyClicked(id.value_or(clicked), key->flags, key->isRepeat);
        } else {
            onKeyClicked(clicked, 0, false);
        }
    }
}

void OverlayController::reportLatches() {
    const KeySet latched = typist_ ? typist_->latched() : KeySet();
    if (latched != reportedLatches_) {
        reportedLatches_ = latched;
        if (onLatchesChanged) {
            onLatchesChanged(latched);
        }
    }
}

void OverlayController::mouseUpAnywhere(std::optional<ScreenPoint> point) {
    if (!boardPressed_ && !(typist_ && typist_->isHolding())) {
        return;
    }
    boardPressed_ = false;
    if (!typist_) {
        reportLatches();
        refresh();
        armTimer();
        return;
    }
    const std::optional<KeyID> held = typist_->heldKey();
    std::vector<KeyPost> posts =
        point && boardFrame_.contains(*point) ? typist_->capUp(now()) : typist_->releaseAll();
    heldCheckAt_.reset();
    send(held.value_or(KeyID::escape), posts);
    renderClicks();
    reportLatches();
    refresh();
    armTimer();
}

void OverlayController::heldCapTick(double t) {
    if (isButtonDown_ && !isButtonDown_()) {
        // The button went up where no monitor saw it.
        mouseUpAnywhere(std::nullopt);
        return;
    }
    heldCheckAt_ = t + heldButtonCheck;
    const std::optional<KeyID> held = typist_->heldKey();
    const std::vector<KeyPost> posts = typist_->tick(t);
    if (held) {
        send(*held, posts);
    }
}

// Lets go of every key and latch the typist holds; posts still waiting for the cheatsheet list are
// dropped instead, since none of their keys went down.
void OverlayController::releaseTypistKeys() {
    const std::optional<KeyID> held = typist_->heldKey();
    std::vector<KeyPost> posts = typist_->releaseAll();
    if (waitingPosts_) {
        waitingPosts_.reset();
        ++waitingToken_;
    } else {
        send(held.value_or(KeyID::escape), posts);
    }
    heldCheckAt_.reset();
}

void OverlayController::endTypingSession() {
    if (typist_) {
        releaseTypistKeys();
    }
    typist_.reset();
    heldCheckAt_.reset();
    boardPressed_ = false;
    renderClicks();
    reportLatches();
}

void OverlayController::releaseHeldKeys() {
    if (!typist_) {
        return;
    }
    releaseTypistKeys();
    renderClicks();
    reportLatches();
    armTimer();
}

void OverlayController::showClickToTypeNotice(const std::string& text, double seconds) {
    clickToTypeNotice_ = ClickToTypeNotice{text, now() + seconds};
    if (isIdleFaded_) {
        restoreFromIdle();
    }
    updateLabel();
    armTimer();
}

}  // namespace orvanta

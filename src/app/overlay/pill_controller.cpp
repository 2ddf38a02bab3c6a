#include "app/overlay/pill_controller.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "app/overlay/shadow_casting.h"
#include "render/gfx/transaction.h"
#include "system/trace/key_stages.h"

namespace orvanta {

namespace {

double distance(ScreenPoint a, ScreenPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

ScreenRect united(const ScreenRect& a, const ScreenRect& b) {
    const double left = std::min(a.minX(), b.minX());
    const double bottom = std::min(a.minY(), b.minY());
    return {left, bottom, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - bottom};
}

// The pointer events the hover fade follows.
constexpr PointerEventMask hoverEvents = PointerEventMask::of(PointerEventType::leftUp) |
                                         PointerEventMask::of(PointerEventType::moved) |
                                         PointerEventMask::of(PointerEventType::leftDragged);

}  // namespace

PillController::PillController(PillControllerParts parts)
    : renderer_(std::move(parts.renderer)),
      store_(*parts.settings),
      displays_(std::move(parts.displays)),
      clock_(std::move(parts.clock)),
      scheduler_(*parts.scheduler),
      animated_(parts.animated),
      accessibilityOptions_(std::move(parts.accessibilityOptions)),
      panel_(std::make_unique<PillPanel>(renderer_->scene())),
      gripPanel_(std::make_unique<GripPanel>(false)),
      noticePanel_(std::make_unique<NoticePanel>()),
      guidePanel_(std::make_unique<GuidePanel>()),
      self_(std::make_shared<PillController*>(this)) {
    panel_->layerHost()->addChild(renderer_->layer());
    castShadowsWhileComposited(panel_->window(), renderer_);
    // The pill is all its window shows: a caption that stays centred as it grows moves by whole pixels.
    panel_->host().compositor().setScrolling(renderer_->layer());
    noticePanel_->onOpenSettings = [opener = std::move(parts.settingsOpener)] {
        if (opener.requestTrust)
            opener.requestTrust();
        if (opener.open)
            opener.open(OverlayController::accessibilitySettingsURL());
    };
    applyGripStyle();

    std::weak_ptr<PillController*> weak = self_;
    GripView& grip = gripPanel_->gripView();
    grip.onMouseDown = [weak](ScreenPoint p) {
        if (auto self = weak.lock())
            (*self)->gripMouseDown(p);
    };
    grip.onMouseDragged = [weak](ScreenPoint p) {
        if (auto self = weak.lock())
            (*self)->gripMouseDragged(p);
    };
    grip.onMouseUp = [weak](ScreenPoint p) {
        if (auto self = weak.lock())
            (*self)->gripMouseUp(p);
    };
    grip.onMenu = [weak](QPointF p) {
        if (auto self = weak.lock())
            (*self)->openMenu(p);
    };

    // A change of the display arrangement re-places the pill from its stored position.
    auto watch = [this](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &context_, [this] { screensChanged(); });
        QObject::connect(screen, &QScreen::availableGeometryChanged, &context_, [this] { screensChanged(); });
    };
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QScreen* screen : QGuiApplication::screens())
            watch(screen);
        QObject::connect(app, &QGuiApplication::screenAdded, &context_, [this, watch](QScreen* screen) {
            watch(screen);
            screensChanged();
        });
        QObject::connect(app, &QGuiApplication::screenRemoved, &context_, [this] { screensChanged(); });
    }

    if (parts.pointerMonitors) {
        installPointerMonitors(*parts.pointerMonitors);
    }
}

PillController::~PillController() {
    self_.reset();
    scheduler_.cancel();
    for (const PointerMonitorToken& monitor : monitors_)
        if (monitor)
            monitor->remove();
}

bool PillController::isDragging() const {
    return gesture_ && !std::holds_alternative<Press>(*gesture_);
}

double PillController::bandHeight() const {
    return PillRenderer::restingHeight(renderer_->scale());
}

// MARK: the coordinator's side

void PillController::show() {
    isShown_ = true;
    place();
    sync();
}

void PillController::hide() {
    isShown_ = false;
    // A pill dragged when it goes is dropped where it was, unsaved: hiding is no choice of a place.
    // A board dragged through the docked pill still hears that the drag is over, or it stays revealed
    // and the next drag starts from a stale point.
    if (auto gesture = std::exchange(gesture_, std::nullopt);
        gesture && std::holds_alternative<BoardDrag>(*gesture)) {
        endGesture(*gesture);
    }
    guidePanel_->window().hide();
    guidePanel_->clear();
    setPointerInside(false);
    fader_.pointer(false, clock_());
    if (alpha_ != 1) {
        setPanelAlpha(1);
    }
    if (gripPanel_->isRevealed) {
        gripPanel_->isRevealed = false;
        gripPanel_->window().setClickThrough(true);
        gripPanel_->window().fade(0, 0);
    }
    panel_->orderOut();
    // Hidden here the pill stays off (another mode, the overlay hidden): its pictures are made again if
    // it shows.
    panel_->host().dropPictures();
    scheduler_.cancel();
    syncNotice();
}

void PillController::render(const std::vector<PillItem>& items) {
    renderer_->update(items);
    KeyStages::mark(KeyStage::layout);
    panel_->host().requestFrameAtOnce();
    sync();
}

void PillController::apply(PillStyle style, double scale) {
    renderer_->apply(style, scale, renderer_->reduceMotion());
    applyGripStyle();
    sync();
}

void PillController::apply(PillTextFace textFace) {
    if (textFace == renderer_->textFace()) {
        return;
    }
    renderer_->apply(textFace);
    sync();
}

void PillController::apply(PillGlassInk glassInk) {
    if (glassInk == renderer_->glassInk()) {
        return;
    }
    renderer_->apply(glassInk);
    sync();
}

void PillController::dock(const std::optional<ScreenRect>& aboveBoard) {
    dockedTo_ = aboveBoard;
    cancelDrag();
    place();
    sync();
}

void PillController::showPermissionNotice(bool show) {
    noticeWanted_ = show;
    syncNotice();
}

// MARK: the wiring's side

void PillController::accessibilityOptionsChanged() {
    const bool reduceMotion = accessibilityOptions_ ? accessibilityOptions_().reduceMotion : false;
    renderer_->apply(renderer_->style(), renderer_->scale(), reduceMotion);
    sync();
}

void PillController::setPlacementOverride(const std::optional<PlacementOverride>& placement) {
    if (placement == placementOverride_) {
        return;
    }
    placementOverride_ = placement;
    cancelDrag();
    place();
    sync();
    if (lastPointer_) {
        pointerMoved(*lastPointer_);
    }
}

std::optional<ScreenRect> PillController::occupiedFrame() const {
    if (!isShown_ || dockedTo_ || !display_) {
        return std::nullopt;
    }
    const ScreenRect& visible = display_->visibleFrame;
    ScreenRect band{visible.minX(), anchor_.y, visible.width, bandHeight() + gripSize.height};
    if (noticePanel_->isVisible()) {
        band = united(band, noticePanel_->frame());
    }
    return band;
}

void PillController::raise() {
    if (panel_->isVisible()) {
        panel_->window().raise();
    }
    if (gripPanel_->window().isVisible()) {
        gripPanel_->window().raise();
    }
    if (noticePanel_->isVisible()) {
        noticePanel_->window().raise();
    }
}

// MARK: placing

void PillController::place() {
    const std::vector<DisplayInfo> displays = displays_ ? displays_() : std::vector<DisplayInfo>{};
    if (dockedTo_) {
        display_ = OverlayPlacement::displayContainingMostOf(*dockedTo_, displays);
        if (!display_) {
            const auto main =
                std::find_if(displays.begin(), displays.end(), [](auto& d) { return d.isMain; });
            if (main != displays.end()) {
                display_ = *main;
            } else if (!displays.empty()) {
                display_ = displays.front();
            }
        }
        // Above the board's own grip, which rises 9 points over the board.
        anchor_ = {dockedTo_->midX(), dockedTo_->maxY() + gripSize.height / 2 + dockGap};
    } else {
        SurfaceLayout layout = store_.value().pillLayout;
        if (placementOverride_) {
            layout = placementOverride_->layout(layout);
        }
        const PlacedFrame placed = OverlayPlacement::frame({2, 2}, layout, displays);
        display_.reset();
        for (const DisplayInfo& d : displays)
            if (d.id == placed.displayID) {
                display_ = d;
                break;
            }
        anchor_ = {placed.frame.midX(), placed.frame.minY()};
    }
    if (display_) {
        renderer_->setMaxWidth(display_->visibleFrame.width - 24);
        renderer_->applyContentsScale(display_->backingScale);
    }
}

void PillController::sync() {
    const QSizeF size = renderer_->size();
    if (isShown_ && !size.isNull()) {
        ScreenRect r{anchor_.x - size.width() / 2, anchor_.y, size.width(), size.height()};
        if (display_) {
            r = OverlayPlacement::clamp(r, *display_);
        }
        pillFrame_ = {std::round(r.x), std::round(r.y), r.width, r.height};

        const ShadowRoom room = renderer_->shadowRoom();
        const ScreenRect box = display_ ? display_->visibleFrame : pillFrame_;
        const ScreenRect panelFrame{box.minX() - room.left, pillFrame_.minY() - room.bottom,
                                    room.left + box.width + room.right,
                                    room.top + bandHeight() + room.bottom};
        panel_->setFrame(panelFrame, renderer_->contentsScale());

        const QPointF offset(pillFrame_.minX() - panelFrame.minX(), pillFrame_.minY() - panelFrame.minY());
        {
            gfx::TransactionScope transaction(renderer_->scene()->transactions());
            renderer_->layer()->setPosition(offset);
        }
        renderer_->setUnderlay(renderer_->palette().usesHUDMaterial ? std::optional(PillPanel::glassBacking())
                                                                    : std::nullopt);

        placeGrip(pillFrame_);
        if (!panel_->isVisible()) {
            panel_->orderFront();
            // The grip stays above the pill.
            gripPanel_->window().raise();
        }
        refresh();
        syncNotice();
        return;
    }

    panel_->orderOut();
    if (size.isNull()) {
        pillFrame_ = {};
    }
    if (const std::optional<ScreenRect> carrier = gripCarrier()) {
        // Nothing to show, but the grip stays within reach where the pill stands.
        placeGrip(*carrier);
        if (lastPointer_) {
            hover(*lastPointer_);
        }
        syncNotice();
        return;
    }
    if (gripPanel_->isRevealed) {
        gripPanel_->isRevealed = false;
        gripPanel_->window().setClickThrough(true);
        gripPanel_->window().fade(0, 0);
    }
    if (auto gesture = std::exchange(gesture_, std::nullopt)) {
        endGesture(*gesture);
    }
    setPointerInside(false);
    fader_.pointer(false, clock_());
    if (alpha_ != 1) {
        setPanelAlpha(1);
    }
    scheduler_.cancel();
    syncNotice();
}

std::optional<ScreenRect> PillController::gripCarrier() const {
    if (!isShown_) {
        return std::nullopt;
    }
    if (!renderer_->size().isNull()) {
        return pillFrame_;
    }
    if (dockedTo_) {
        return std::nullopt;
    }
    return restingFrame();
}

ScreenRect PillController::restingFrame() const {
    const double width = restingWidth * renderer_->scale();
    ScreenRect r{anchor_.x - width / 2, anchor_.y, width, bandHeight()};
    if (display_) {
        r = OverlayPlacement::clamp(r, *display_);
    }
    return {std::round(r.x), std::round(r.y), r.width, r.height};
}

void PillController::placeGrip(const ScreenRect& carrier) {
    const ScreenRect gripFrame{std::round(carrier.midX() - gripSize.width / 2),
                               std::round(carrier.maxY() - gripSize.height / 2), gripSize.width,
                               gripSize.height};
    if (gripPanel_->frame() != gripFrame) {
        gripPanel_->setFrame(gripFrame);
    }
}

void PillController::syncNotice() {
    if (!(noticeWanted_ && isShown_)) {
        if (noticePanel_->isVisible()) {
            noticePanel_->window().hide();
        }
        return;
    }
    const ScreenSize content = noticePanel_->contentSize();
    const double w = std::ceil(content.width);
    const double h = std::ceil(content.height);
    double x = anchor_.x - w / 2;
    double y = anchor_.y + bandHeight() + gripSize.height / 2 + 5;
    if (display_) {
        const ScreenRect& visible = display_->visibleFrame;
        if (visible.maxY() < y + h) {
            y = anchor_.y - 5 - h;
        }
        x = std::max(visible.minX(), std::min(visible.maxX() - w, x));
        y = std::max(y, visible.minY());
    }
    const ScreenRect frame{std::round(x), std::round(y), w, h};
    if (noticePanel_->frame() != frame) {
        noticePanel_->setFrame(frame);
    }
    if (!noticePanel_->isVisible()) {
        noticePanel_->window().show();
    }
}

void PillController::screensChanged() {
    cancelDrag();
    place();
    sync();
}

// MARK: hovering

void PillController::installPointerMonitors(const PointerMonitorInstaller& installer) {
    std::weak_ptr<PillController*> weak = self_;
    auto location = installer.location;
    pointerLocation_ = location;
    if (location) {
        gripPanel_->onCrossing = [weak, location] {
            if (auto self = weak.lock())
                (*self)->pointerMoved(location());
        };
    }
    if (installer.addGlobal) {
        monitors_.push_back(installer.addGlobal(hoverEvents, [weak, location](const PointerMonitorEvent&) {
            if (auto self = weak.lock())
                (*self)->pointerMoved(location());
        }));
    }
    if (installer.addLocal) {
        monitors_.push_back(installer.addLocal(
            hoverEvents,
            [weak, location](const PointerMonitorEvent& event) -> std::optional<PointerMonitorEvent> {
                if (auto self = weak.lock())
                    (*self)->pointerMoved(location());
                return event;
            }));
    }
}

void PillController::pointerMoved(ScreenPoint point) {
    pointerCheckAfter_ =
        lastPointer_ == point ? std::min(pointerCheckAfter_ * 2, pointerRestCheck) : pointerCheck;
    lastPointer_ = point;
    pointerSeenAt_ = clock_();
    if (!gripCarrier()) {
        return;
    }
    hover(point);
}

void PillController::hover(ScreenPoint point) {
    const std::optional<ScreenRect> carrier = gripCarrier();
    const bool inside = carrier && (carrier->contains(point) || gripPanel_->frame().contains(point));
    setPointerInside(inside);
    fader_.pointer(inside, clock_());
    refresh();
    armTimer();
}

void PillController::setPointerInside(bool inside) {
    if (inside == pointerInside_)
        return;
    pointerInside_ = inside;
    if (onPointerRest)
        onPointerRest(inside);
}

void PillController::refresh() {
    const double target = isDragging() ? 1.0 : fader_.alpha;
    if (target != alpha_) {
        setPanelAlpha(target);
    }
    const bool reveal = pointerInside_ || gesture_.has_value();
    if (reveal != gripPanel_->isRevealed) {
        gripPanel_->isRevealed = reveal;
        gripPanel_->window().setClickThrough(!reveal);
        const double alpha = reveal ? (gripPanel_->isIdleFaded ? 0.0 : 1.0) : 0.0;
        gripPanel_->window().fade(alpha, animated_ ? gripFade : 0);
    }
}

void PillController::setPanelAlpha(double alpha) {
    alpha_ = alpha;
    panel_->setAlpha(alpha, animated_ ? alphaFade : 0);
}

void PillController::armTimer() {
    std::optional<double> deadline = fader_.nextDeadline();
    if (pointerInside_ && pointerLocation_)
        deadline = std::min(deadline.value_or(pointerSeenAt_ + pointerCheckAfter_),
                            pointerSeenAt_ + pointerCheckAfter_);
    if (!deadline) {
        scheduler_.cancel();
        return;
    }
    std::weak_ptr<PillController*> weak = self_;
    scheduler_.schedule(std::max(*deadline - clock_(), 0.0), [weak] {
        if (auto self = weak.lock())
            (*self)->tick();
    });
}

void PillController::tick() {
    const double now = clock_();
    fader_.tick(now);
    if (pointerInside_ && pointerLocation_ && now >= pointerSeenAt_ + pointerCheckAfter_)
        pointerMoved(pointerLocation_());
    refresh();
    armTimer();
}

// MARK: the grip

GripStyle PillController::gripStyle(const PillPalette& palette) {
    const ThemeColor backdrop = ThemeColor::rgb(0x1B1D22);
    const ThemeColor background = palette.background;
    const ThemeColor chip = palette.chip;
    const double a1 = std::clamp(background.a, 0.0, 1.0);
    const double a2 = std::clamp(chip.a, 0.0, 1.0);
    auto over = [](double top, double alpha, double below) { return top * alpha + below * (1 - alpha); };
    ThemeColor c1;
    c1.r = over(background.r, a1, backdrop.r);
    c1.g = over(background.g, a1, backdrop.g);
    c1.b = over(background.b, a1, backdrop.b);
    ThemeColor c2;
    c2.r = over(chip.r, a2, c1.r);
    c2.g = over(chip.g, a2, c1.g);
    c2.b = over(chip.b, a2, c1.b);
    c2.a = 1;
    return GripStyle(c2, c2.relativeLuminance() < 0.18, false);
}

void PillController::applyGripStyle() {
    gripPanel_->apply(gripStyle(renderer_->palette()));
}

void PillController::gripMouseDown(ScreenPoint point) {
    gesture_ = Press{point, gripCarrier().value_or(pillFrame_)};
    refresh();
}

void PillController::gripMouseDragged(ScreenPoint point) {
    if (!gesture_) {
        return;
    }
    if (auto* press = std::get_if<Press>(&*gesture_)) {
        if (distance(press->down, point) <= dragThreshold) {
            return;
        }
        const Press started = *press;
        if (!dockedTo_) {
            gesture_ =
                Drag{started.down, started.start, displays_ ? displays_() : std::vector<DisplayInfo>{}};
            dragStep(point);
        } else {
            gesture_ = BoardDrag{started.down};
            if (onDragMovesBoard) {
                onDragMovesBoard(point.x - started.down.x, point.y - started.down.y);
            }
        }
        return;
    }
    if (std::holds_alternative<Drag>(*gesture_)) {
        dragStep(point);
        return;
    }
    const ScreenPoint down = std::get<BoardDrag>(*gesture_).down;
    if (onDragMovesBoard) {
        onDragMovesBoard(point.x - down.x, point.y - down.y);
    }
}

void PillController::gripMouseUp(ScreenPoint point) {
    if (!gesture_) {
        return;
    }
    const Gesture gesture = *std::exchange(gesture_, std::nullopt);
    if (const auto* press = std::get_if<Press>(&gesture)) {
        if (distance(press->down, point) <= dragThreshold && showMenu) {
            const ScreenRect grip = gripPanel_->frame();
            // Points from the grip's top left.
            showMenu(&gripPanel_->window(), QPointF(point.x - grip.minX(), grip.maxY() - point.y));
        }
    } else {
        endGesture(gesture);
        if (std::holds_alternative<Drag>(gesture)) {
            place();
            sync();
        }
    }
    refresh();
}

void PillController::openMenu(QPointF point) {
    gesture_.reset();
    refresh();
    if (showMenu) {
        showMenu(&gripPanel_->window(), point);
    }
}

void PillController::dragStep(ScreenPoint point) {
    const auto* drag = gesture_ ? std::get_if<Drag>(&*gesture_) : nullptr;
    if (drag == nullptr) {
        return;
    }
    ScreenRect candidate = drag->start;
    candidate.x += point.x - drag->down.x;
    candidate.y += point.y - drag->down.y;
    std::optional<DisplayInfo> target = OverlayPlacement::displayContainingMostOf(candidate, drag->displays);
    if (!target) {
        target = display_;
    }
    if (!target && !drag->displays.empty()) {
        target = drag->displays.front();
    }
    if (!target) {
        return;
    }
    const ScreenRect snapped = OverlayPlacement::snap(candidate, *target).frame;
    const ScreenRect clamped = OverlayPlacement::clamp(snapped, *target);
    display_ = target;
    anchor_ = {clamped.midX(), clamped.minY()};
    renderer_->setMaxWidth(target->visibleFrame.width - 24);

    guidePanel_->show(OverlayPlacement::guides(clamped, *target), target->visibleFrame);
    if (!guidePanel_->isVisible()) {
        guidePanel_->window().show();
        // Just below the pill.
        panel_->window().raise();
        gripPanel_->window().raise();
    }
    sync();
}

void PillController::endGesture(const Gesture& gesture) {
    if (std::holds_alternative<Press>(gesture)) {
        return;
    }
    if (std::holds_alternative<BoardDrag>(gesture)) {
        if (onDragEnded) {
            onDragEnded();
        }
        return;
    }
    guidePanel_->window().hide();
    guidePanel_->clear();
    const std::optional<std::string> saved = savePosition();
    if (saved && placementOverride_ && placementOverride_->displayID) {
        // For the rest of this showing the pill stays on the display it was dropped on.
        placementOverride_ = PlacementOverride{*saved, std::nullopt, placementOverride_->unit};
    }
}

void PillController::cancelDrag() {
    if (!gesture_ || !std::holds_alternative<Drag>(*gesture_)) {
        return;
    }
    gesture_.reset();
    guidePanel_->window().hide();
    guidePanel_->clear();
}

std::optional<std::string> PillController::savePosition() {
    const std::vector<DisplayInfo> displays = displays_ ? displays_() : std::vector<DisplayInfo>{};
    const ScreenRect frame = gripCarrier().value_or(pillFrame_);
    const std::optional<DisplayInfo> d = OverlayPlacement::displayContainingMostOf(frame, displays);
    if (!d) {
        return std::nullopt;
    }
    OverlaySettings settings = store_.value();
    settings.pillLayout.positions.insert_or_assign(d->id, OverlayPlacement::position(frame, *d));
    if (!(placementOverride_ && placementOverride_->displayID)) {
        settings.pillLayout.lastDisplay = d->id;
    }
    store_.setValue(std::move(settings));
    return d->id;
}

}  // namespace orvanta

#include "app/overlay/overlay_controller.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "core/log/log.h"
#include "render/gfx/transaction.h"

namespace orvanta {

namespace {

const Logger& placementLog() {
    static const Logger logger(LogCategory::app);
    return logger;
}

}  // namespace

// Where the board sits and how large it is drawn: placement on the displays, its children's frames,
// dragging with snap guides, resizing by the handle, and the position kept in the settings.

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

std::vector<DisplayInfo> OverlayController::displaysOn() {
    std::vector<DisplayInfo> displays = parts_.displays ? parts_.displays() : std::vector<DisplayInfo>{};
    // With every output off nothing can be seen: said once, and the board is placed again when a display
    // comes, as the screens' changes tell.
    if (parts_.displays && displays.empty() != noDisplay_) {
        noDisplay_ = displays.empty();
        if (noDisplay_)
            placementLog().notice("no display is on: the board waits for one");
        else
            placementLog().info("a display is on: the board is placed on it");
    }
    return displays;
}

void OverlayController::place() {
    if (!theme_) {
        return;
    }
    const std::vector<DisplayInfo> displays = displaysOn();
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
    boardFrame_ = {std::round(f.x), std::round(f.y), f.width, f.height};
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
    const double x = std::round(f.x);
    const double y = std::round(f.y);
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
    const ScreenRect frame{std::round(boardFrame_.midX() - GripPanel::size.width / 2),
                           std::round(boardFrame_.maxY() - gripOverlap), gripPanel_.panelSize().width,
                           GripPanel::size.height};
    if (frame != gripPanel_.frame()) {
        gripPanel_.setFrame(frame);
    }
    updateLabel();
    layoutNotice();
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

bool OverlayController::isMovedByHand() const {
    return gesture_ && (std::holds_alternative<Drag>(*gesture_) || std::holds_alternative<Resize>(*gesture_));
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
    const std::vector<DisplayInfo> displays = displaysOn();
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

}  // namespace orvanta

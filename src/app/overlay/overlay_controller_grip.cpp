#include "app/overlay/overlay_controller.h"

#include <QRectF>
#include <QRegion>
#include <cmath>

#include "core/clicktyping/click_to_type_copy.h"

namespace orvanta {

namespace {

double distance(ScreenPoint a, ScreenPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// The grip under the board: a click there turns a temporary interaction on or off, a drag moves the
// board; its label tells what the Click to Type button does.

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
    // The board and its handle take clicks, the shadow room around them passes them. The X server sorts
    // them by that region, so a press that comes with the pointer's arrival (a tap on a touch screen,
    // a script) lands on the cap instead of the window below: the program need not have seen the
    // pointer come first.
    const auto inWindow = [this](const ScreenRect& frame) {
        // Screen points from the bottom left to the window's points from its top left.
        const double top = windowFrame_.y + windowFrame_.height - (frame.y + frame.height);
        return QRectF(frame.x - windowFrame_.x, top, frame.width, frame.height).toAlignedRect();
    };
    QRegion catches(inWindow(boardFrame_));
    if (boardPanel_.content().isHandleVisible()) {
        ScreenRect handle = boardPanel_.content().handleFrame();
        handle.x += windowFrame_.x;
        handle.y += windowFrame_.y;
        catches += inWindow(handle);
    }
    window.setCatchRegion(catches);
    window.setClickThrough(false);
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
    double y = std::round(grip.y + 9 - size.height / 2);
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

}  // namespace orvanta

#include "app/overlay/overlay_controller.h"

#include <QTimer>
#include <cmath>

namespace orvanta {

// Showing and hiding the board, its hide fade, the pointer's dimming and the idle fade, and the one timer
// that serves every deadline.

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
    if (keysBehind_) {
        drawKeys();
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
    if (pointerInside_ && pointerLocation_) {
        consider(pointerSeenAt_ + pointerCheckAfter_);
    }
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
    if (pointerInside_ && pointerLocation_ && t >= pointerSeenAt_ + pointerCheckAfter_) {
        pointerMoved(pointerLocation_());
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

}  // namespace orvanta

#include "app/overlay/overlay_controller.h"

#include <algorithm>
#include <cmath>

namespace orvanta {

// The board's notices: the tag shown on the plate, the permission notice under the board, the key
// callout while interacting, and the short notices beside the Click to Type button.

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
    const ScreenRect frame{std::round(x), std::round(y), size.width, size.height};
    if (frame != noticePanel_.frame()) {
        noticePanel_.setFrame(frame);
    }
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

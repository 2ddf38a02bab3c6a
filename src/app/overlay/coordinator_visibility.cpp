#include "app/overlay/coordinator.h"

#include <utility>

namespace orvanta {

// MARK: visibility, privacy and pause

bool Coordinator::shown() const {
    if (auto policy = policy_.lock())
        return policy->isShown(personVisible());
    return personVisible();
}

bool Coordinator::standsAside() const {
    auto policy = policy_.lock();
    return policy && policy->standsAside(personVisible());
}

bool Coordinator::showsBoard() const {
    return shown() && mode() != OverlayMode::pill;
}

void Coordinator::toggleVisible() {
    const bool before = personVisible();
    const auto policy = policy_.lock();
    keepVisible(policy ? policy->personToggled(before) : !before);
}

void Coordinator::showIfHidden() {
    if (!shown())
        toggleVisible();
}

void Coordinator::toggleAsAsked() {
    const bool before = personVisible();
    const auto policy = policy_.lock();
    keepVisible(policy ? policy->askedToggled(before) : !before);
}

void Coordinator::showAsAsked() {
    if (!shownAsAsked())
        toggleAsAsked();
}

void Coordinator::keepVisible(bool choice) {
    if (choice != personVisible()) {
        OverlaySettings value = store_.value();
        value.visible = choice;
        store(std::move(value));
    }
    applyShown(false);
}

void Coordinator::setVisibilityPolicy(std::weak_ptr<VisibilityPolicy> policy) {
    policy_ = std::move(policy);
    visibilityPolicyChanged();
}

void Coordinator::visibilityPolicyChanged() {
    if (!standsAside())
        keysAsideTold_ = false;
    if (shown() != shownApplied_)
        applyShown(true);
    else if (previewCombo_ && !showsBoard() && previewShowsBoard() != surface_->isShown())
        applyShown(true);
}

bool Coordinator::previewShowsBoard() const {
    if (!previewCombo_)
        return false;
    auto policy = policy_.lock();
    return !policy || policy->letsPreviewsShow();
}

void Coordinator::applyShown(bool keepingPreview) {
    if (showsBoard() || (keepingPreview && previewShowsBoard()))
        surface_->show();
    else
        surface_->hide();
    clearFaceIfHidden();
    syncPill();
    armTimer();
    announceShown();
}

void Coordinator::announceShown() {
    const bool now = shown();
    if (now == shownApplied_)
        return;
    shownApplied_ = now;
    if (onShownChange)
        onShownChange(now);
}

void Coordinator::set(const PrivacyState& privacy) {
    if (privacy == privacy_)
        return;
    const PrivacyState old = std::exchange(privacy_, privacy);
    if (old.paused && !privacy_.paused) {
        resetKeys();
        if (showsBoard() && !latches_.empty() &&
            faceState_.latchesChanged(latches_, pressedKeys(), clock_())) {
            if (boardLayer() != renderedLayer_)
                render(std::nullopt);
            rebuildFace();
        }
    } else if (!old.hearsNoKeys() && privacy_.hearsNoKeys()) {
        // Whatever was under way ends here: a face a held modifier brought, a dead key, a chord's start.
        faceState_.reset();
        chordFirst_.reset();
        deadKeyState_ = 0;
        render(std::nullopt);
        rebuildFace();
    } else if (old.typing != privacy_.typing || old.hearsNoKeys() != privacy_.hearsNoKeys()) {
        render(std::nullopt);  // the board keys depend on it
    }
    if (old.status != privacy_.status) {
        if (pill_ && pillModel_.setStatus(privacy_.status, clock_()))
            renderPill();
        if (privacy_.status && !pillActive() && showsBoard())
            surface_->showNotice(privacy_.status->text(), noticeSeconds);
    }
    armTimer();
    if (onShownKeysChanged)
        onShownKeysChanged();
}

void Coordinator::permissionChanged(bool trusted) {
    needsPermission_ = !trusted;
    surface_->showPermissionNotice(needsPermission_);
    syncPill();
    resetKeys();
}

}  // namespace orvanta

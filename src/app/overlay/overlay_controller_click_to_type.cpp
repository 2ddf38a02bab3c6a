#include "app/overlay/overlay_controller.h"

#include <algorithm>

#include "core/faces/click_router.h"
#include "core/geometry/keyboard_model.h"
#include "core/keys/key_event.h"

namespace orvanta {

namespace {

bool isKeyDown(const KeyPost& post) {
    if (const auto* key = std::get_if<KeyCodePost>(&post)) {
        return key->isDown;
    }
    if (const auto* media = std::get_if<MediaKeyPost>(&post)) {
        return media->isDown;
    }
    return false;
}

}  // namespace

// Click to Type: caps clicked on the board post their keys to the application in front.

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
    // The PC boards print Print Screen, Scroll Lock and Pause where the others print F13 to F15, which
    // share their names: the others' caps send the F-keys themselves.
    if (!isPC(geometry.model) && *key >= KeyID::f13 && *key <= KeyID::f15)
        hardware |= EventFlags::ownFunctionKey;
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

}  // namespace orvanta

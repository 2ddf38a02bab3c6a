#include "app/overlay/coordinator.h"

#include <cassert>
#include <utility>

#include "core/catalogue/built_in_themes.h"
#include "core/geometry/cap_lighting.h"
#include "core/keys/synthetic_events.h"
#include "core/layers/layer_key.h"
#include "core/log/log.h"
#include "system/trace/key_stages.h"

namespace orvanta {
namespace {

const Logger& coordinatorLog() {
    static const Logger logger(LogCategory::app);
    return logger;
}

// Keys of modifier kind other than Caps Lock: the ones that count as held for faces and layers.
const KeySet& heldModifierKeys() {
    static const KeySet keys = [] {
        KeySet set;
        for (KeyID key : allKeyIDs())
            if (kind(key) == KeyKind::modifier && key != KeyID::capsLock)
                set.insert(key);
        return set;
    }();
    return keys;
}

bool isFreshKeyDown(const KeyEvent& event) {
    const auto* down = std::get_if<KeyDown>(&event);
    return down && !down->isRepeat;
}

// The key an event presses (true) or lets go (false); none for an event that holds no key.
std::optional<std::pair<KeyID, bool>> keyMove(const KeyEvent& event) {
    if (const auto* down = std::get_if<KeyDown>(&event))
        return std::pair{down->key, true};
    if (const auto* up = std::get_if<KeyUp>(&event))
        return std::pair{up->key, false};
    if (const auto* flags = std::get_if<FlagsChanged>(&event); flags && flags->key)
        if (const auto bit = DeviceModifierBits::side(*flags->key))
            return std::pair{*flags->key, (flags->flags & *bit) != 0};
    return std::nullopt;
}

}  // namespace

// The coordinator's making, what is attached to it, and the key road: every key event on its way to the
// board, the pill, the layers and the sounds. Faces, the pill, visibility and configuration have files
// of their own.

Coordinator::Coordinator(CoordinatorParts parts)
    : surface_(std::move(parts.surface)),
      store_(*parts.settings),
      scheduler_(*parts.scheduler),
      transactions_(*parts.transactions),
      clock_(std::move(parts.clock)),
      isKeyDown_(std::move(parts.isKeyDown)),
      legendsProvider_(std::move(parts.legendsProvider)),
      standardProvider_(std::move(parts.standardProvider)),
      isLaptop_(parts.isLaptop),
      capsLockOn_(std::move(parts.capsLockOn)),
      uptimeNs_(std::move(parts.uptimeNs)),
      secureInputOn_(std::move(parts.secureInputOn)),
      resolveTheme_(std::move(parts.resolveTheme)),
      theme_(BuiltInThemes::spaceBlack()),
      announcedTheme_(BuiltInThemes::spaceBlack()),
      geometry_(KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi)),
      pillModel_(store_.value().pill),
      typingInForce_(std::move(parts.typingInForce)),
      faceState_(store_.value().cheatsheets),
      mirror_({}, SyntheticEvents::marker) {
    assert(surface_);
    if (auto policy = parts.visibilityPolicy.lock())
        shownApplied_ = policy->isShown(personVisible());
    else
        shownApplied_ = personVisible();
    policy_ = std::move(parts.visibilityPolicy);
    if (legendsProvider_)
        legendsChanged();
    applyConfiguration();
    if (showsBoard())
        surface_->show();
    else
        surface_->hide();
    transactions_.setPresentedHandler([this](uint64_t eventTimestampNs) { presented(eventTimestampNs); });
}

Coordinator::~Coordinator() {
    // The timer and the completions name this object; nothing may reach it once it is gone.
    scheduler_.cancel();
    transactions_.setPresentedHandler(nullptr);
    if (pill_)
        pill_->onPointerRest = nullptr;
    if (layers_) {
        layers_->onRan = nullptr;
        layers_->onRoutesChanged = nullptr;
        layers_->onTapReenabled = nullptr;
    }
}

// MARK: wiring

void Coordinator::attach(std::shared_ptr<PillSurface> pill, std::shared_ptr<ShortcutBookReader> book,
                         std::function<bool()> textInputFocused, std::function<TopRowMode()> topRow) {
    pill_ = std::move(pill);
    pillRested_ = false;
    if (pill_) {
        pill_->onPointerRest = [this](bool resting) {
            if (resting == pillRested_)
                return;
            pillRested_ = resting;
            restOutlived_ = false;
            restGoneAt_.reset();
            // Chips whose time ran out meanwhile leave once the pointer goes, as they would have.
            armTimer();
        };
    }
    book_ = std::move(book);
    rebuildFace();
    textInputFocused_ = std::move(textInputFocused);
    topRow_ = std::move(topRow);
    pillModel_ = PillModel(store_.value().pill);
    applyPillConfiguration();
    syncPill();
}

void Coordinator::attach(std::shared_ptr<ShortcutBookReader> book) {
    book_ = std::move(book);
    rebuildFace();
}

void Coordinator::attach(std::shared_ptr<LayerControlling> layers) {
    layers_ = std::move(layers);
    if (!layers_)
        return;
    layers_->onRoutesChanged = [this] { layerRoutesChanged(); };
    layers_->onTapReenabled = [this] { mirror_.reset(); };
    layers_->onRan = [this](const Layer& layer, KeyID key) { layerRan(layer, key); };
    layerRoutesChanged();
}

void Coordinator::attach(std::shared_ptr<KeySoundSink> sounds) {
    sounds_ = std::move(sounds);
}

// MARK: the key road

void Coordinator::handle(const KeyEvent& event) {
    KeyStages::mark(KeyStage::coordinator);
    if (onKeyArriving)
        onKeyArriving(event);
    // One decision for every output a key reaches (caps, faces, the pill, sounds, the Studio's and the
    // Welcome's stages through the board's keys): unheard, it moves the key state alone.
    const bool heard = hears(event);
    if (heard && sounds_)
        sounds_->key(event, privacy_.typing);
    ++keyDepth_;

    // A real key press ends a preview, unless it was typed into one of the program's own windows.
    if (previewCombo_ && isFreshKeyDown(event) && !(ownWindowIsKey && ownWindowIsKey())) {
        endPreview();
        if (onPreviewEnded)
            onPreviewEnded();
    }

    const double now = clock_();
    if (fnTripleTap_.feed(event, now) && fnTripleTapEnabled)
        toggleVisible();

    if (const auto* down = std::get_if<KeyDown>(&event);
        down && !down->isRepeat && down->key == KeyID::escape)
        surface_->escapePressed();

    const KeySet before = pressedKeys();
    // A key in another's place lights that cap only where the cap prints it (the pill names it anyway).
    const bool changed = lightsCap(geometry_, event) && keyState_.apply(event, now);
    const bool typed = noteTyping(event, before);

    if (!heard) {
        if (layers_)
            mirror_.decide(event);  // the mirror keeps following the layer tap's state
    } else {
        const KeySet& pressed = pressedKeys();
        const bool faceChanged = showsBoard() && faceState_.apply(event, pressed, latches_, now);

        if (changed || typed || boardLayer() != renderedLayer_) {
            // Latency is measured only for events that added keys and removed none.
            std::optional<uint64_t> latencyFrom;
            if (!pressed.isSubsetOf(before) && before.isSubsetOf(pressed))
                latencyFrom = timestampOf(event);
            render(latencyFrom);
        }

        if (faceChanged || heldModifiersChanged())
            rebuildFace();

        const bool repeated = pillRepeats_.isRepeat(event, pressed);
        const bool passes = !layers_ || mirror_.decide(event).isPass();
        // A press is what a person looks for: the board shows it before the rest of the key's work (the
        // caption worked out and painted, the other listeners of the key, the rest of the loop's pass),
        // which would otherwise come first.
        if (passes && keyDepth_ == 1 && !pressed.isSubsetOf(before) && showsBoard()) {
            if (keyTransactionOpen_) {
                keyTransactionOpen_ = false;
                transactions_.commit();
            }
            surface_->presentNow();
        }
        if (passes && pillActive())
            feedPill(event, pressed, now, privacy_.typing != TypingVisibility::hidden, repeated);
        // Said once a standing aside, after the key is handled: a look then sees what the key did.
        if (!keysAsideTold_ && standsAside()) {
            keysAsideTold_ = true;
            coordinatorLog().trace("a key came while the overlay stands aside");
        }
    }

    releaseLayerModifiersIfNeeded(event);
    armTimer();

    if (--keyDepth_ == 0 && keyTransactionOpen_) {
        keyTransactionOpen_ = false;
        transactions_.commit();
    }
}

void Coordinator::clicked(KeyID key, uint64_t flags, bool isRepeat) {
    // The click's own synthetic event is dropped by the display tap, so this is the only road by which a
    // clicked key reaches the sounds and the pill. The board lights it by itself.
    const KeyEvent event = KeyDown{key, isRepeat, flags, 0};
    if (onKeyArriving)
        onKeyArriving(event);
    // A click is the program's own key, which no secure input keeps from it: with secure input on it is
    // voiced as hidden typing and captioned as typing not visible; the board keeps the clicked cap dark by
    // the snapshot's dark keys.
    const bool secure = privacy_.isSecureInput() || (secureInputOn_ && secureInputOn_());
    if (!privacy_.paused && sounds_)
        sounds_->key(event, secure ? TypingVisibility::hidden : privacy_.typing);
    feedPill(event, heldKeys(flags), clock_(), privacy_.typing != TypingVisibility::hidden && !secure, false);
    armTimer();
}

bool Coordinator::hears(const KeyEvent& event) {
    const bool none = privacy_.hearsNoKeys();
    const auto move = keyMove(event);
    if (!move)
        return !none;
    const auto [key, down] = *move;
    // A key that went down unheard stays unheard, its repeats and its release too, also once keys are
    // heard again: the end of a password is as hidden as the password.
    if (down) {
        if (none) {
            secretDown_.insert(key);
            return false;
        }
        // A fresh press of such a key means its release was lost.
        if (const auto* press = std::get_if<KeyDown>(&event); press && !press->isRepeat)
            secretDown_.erase(key);
        return !secretDown_.contains(key);
    }
    const bool wentDownUnheard = secretDown_.erase(key);
    return !none && !wentDownUnheard;
}

void Coordinator::pointerPressed() {
    if (showsBoard() && faceState_.pointerPressed(clock_())) {
        if (boardLayer() != renderedLayer_)
            render(std::nullopt);
        rebuildFace();
    }
    armTimer();
}

void Coordinator::resetKeys() {
    keyState_.reset(capsLockOn_ && capsLockOn_());
    typedDown_.clear();
    hiddenDown_.clear();
    secretDown_.clear();
    faceState_.reset();
    pillRepeats_.reset();
    chordFirst_.reset();
    deadKeyState_ = 0;
    render(std::nullopt);
    if (onShownKeysChanged)
        onShownKeysChanged();
    rebuildFace();
    const std::size_t before = pillModel_.items().size();
    pillModel_.clear();
    if (pillModel_.items().size() != before)
        renderPill();
    armTimer();
}

KeySet Coordinator::heldKeys(uint64_t flags) {
    struct Pair {
        uint64_t general, leftBit, rightBit;
        KeyID left, right;
    };
    static constexpr Pair pairs[] = {
        {EventFlags::shift, DeviceModifierBits::leftShift, DeviceModifierBits::rightShift, KeyID::shiftLeft,
         KeyID::shiftRight},
        {EventFlags::control, DeviceModifierBits::leftControl, DeviceModifierBits::rightControl,
         KeyID::controlLeft, KeyID::controlRight},
        {EventFlags::option, DeviceModifierBits::leftOption, DeviceModifierBits::rightOption, KeyID::altLeft,
         KeyID::altRight},
        {EventFlags::command, DeviceModifierBits::leftCommand, DeviceModifierBits::rightCommand,
         KeyID::metaLeft, KeyID::metaRight},
    };
    KeySet held;
    for (const Pair& pair : pairs) {
        const bool left = (flags & pair.leftBit) != 0;
        const bool right = (flags & pair.rightBit) != 0;
        if (left)
            held.insert(pair.left);
        if (right)
            held.insert(pair.right);
        if (!left && !right && (flags & pair.general) != 0)
            held.insert(pair.left);
    }
    if ((flags & EventFlags::function) != 0)
        held.insert(KeyID::fn);
    return held;
}

void Coordinator::openKeyTransaction() {
    if (keyDepth_ >= 1 && !keyTransactionOpen_) {
        keyTransactionOpen_ = true;
        transactions_.begin();
    }
}

void Coordinator::render(std::optional<uint64_t> latencyFrom) {
    openKeyTransaction();
    transactions_.begin();
    if (latencyFrom)
        transactions_.measure(*latencyFrom);
    const KeyStateSnapshot snapshot = boardSnapshot();
    renderedLayer_ = snapshot.layer;
    surface_->render(snapshot);
    transactions_.commit();
    KeyStages::mark(KeyStage::board);
}

void Coordinator::presented(uint64_t eventTimestampNs) {
    if (uptimeNs_)
        perf_.recordKeyToCommit(eventTimestampNs, uptimeNs_());
}

void Coordinator::armTimer() {
    std::optional<double> earliest;
    auto consider = [&](std::optional<double> deadline) {
        if (deadline && (!earliest || *deadline < *earliest))
            earliest = deadline;
    };
    // While the pointer rests, the chips' time is only marked once, when they would have left.
    if (pillActive() && !pillRested_)
        consider(pillModel_.nextDeadline());
    else if (pillActive() && !restOutlived_)
        consider(restGoneAt_ ? restGoneAt_ : pillModel_.nextDeadline());
    if (showsBoard())
        consider(faceState_.nextDeadline());
    consider(keyState_.nextDeadline());
    if (pillActive())
        consider(inputMethodHold_.nextDeadline());
    if (!earliest) {
        scheduler_.cancel();
        return;
    }
    double delay = *earliest - clock_();
    if (!(delay > 0))
        delay = 0;
    // The destructor cancels the scheduler, so the action never runs on a coordinator that is gone.
    scheduler_.schedule(delay, [this] { tick(); });
}

void Coordinator::tick() {
    const double now = clock_();
    const KeySet before = pressedKeys();
    const LiveKeys live(isKeyDown_);
    const bool changed = keyState_.tick(now, live);
    const KeySet& pressed = pressedKeys();
    if (changed) {
        typedDown_ &= pressed;
        hiddenDown_ &= pressed;
        secretDown_ &= pressed;
        if (!privacy_.paused)
            render(std::nullopt);
    }
    if (layers_ && before.intersects(heldModifierKeys()) && !pressed.intersects(heldModifierKeys()))
        layers_->modifiersReleased();

    if (showsBoard() && !privacy_.hearsNoKeys()) {
        const bool latched = pressed != before && faceState_.latchesChanged(latches_, pressed, now);
        const bool ticked = faceState_.tick(now);
        if (ticked || latched) {
            if (boardLayer() != renderedLayer_)
                render(std::nullopt);
            rebuildFace();
        } else if (heldModifiersChanged()) {
            rebuildFace();
        }
    } else if (heldModifiersChanged()) {
        rebuildFace();
    }

    if (pillActive()) {
        inputMethodHold_.tick(now);
        if (applyInputMethod(now))
            renderPill();
    }
    if (pillActive() && pillRested_ && !restGoneAt_) {
        if (const std::optional<double> due = pillModel_.nextDeadline(); due && *due <= now)
            restGoneAt_ = *due + PillModel::leaveDuration;
    }
    if (pillActive() && !pillRested_ && pillModel_.tick(now))
        renderPill();
    // Said after the chips' own turn: a look at the pill then sees whatever that turn did.
    if (pillActive() && pillRested_ && !restOutlived_ && restGoneAt_ && *restGoneAt_ <= now) {
        restOutlived_ = true;
        coordinatorLog().trace("the pill's chips outlast their time: the pointer rests on it");
    }
    recordCPUSample();
    armTimer();
}

void Coordinator::releaseLayerModifiersIfNeeded(const KeyEvent& event) {
    if (std::holds_alternative<FlagsChanged>(event) && layers_ &&
        !pressedKeys().intersects(heldModifierKeys()))
        layers_->modifiersReleased();
}

void Coordinator::layerRoutesChanged() {
    if (!layers_)
        return;
    mirror_.update(layers_->routes());
    if (faceState_.update(layers_->armings())) {
        if (boardLayer() != renderedLayer_)
            render(std::nullopt);
        rebuildFace();
    } else if (faceState_.face().asLayer()) {
        rebuildFace();
    }
    armTimer();
}

LayerTapReport Coordinator::layerTapReport() const {
    if (!layers_ || !layers_->tap().isInstalled())
        return {};
    return {true, layers_->tap().callbackMicros()};
}

void Coordinator::recordCPUSample() {
    if (auto sample = PerfMeter::currentCPUSample())
        perf_.recordCPU(*sample);
}

// The modifiers held or latched, as faces and layers count them.
KeySet Coordinator::heldModifiers() const {
    return (pressedKeys() | latches_) & heldModifierKeys();
}

}  // namespace orvanta

#include "core/faces/face_state.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/keys/time_rules.h"

namespace orvanta {
namespace {

double seconds(uint64_t nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e9;
}

KeyModifiers modifiersOf(const KeySet& keys) {
    KeyModifiers modifiers;
    if (keys.contains(KeyID::metaLeft) || keys.contains(KeyID::metaRight))
        modifiers |= KeyModifiers::command;
    if (keys.contains(KeyID::shiftLeft) || keys.contains(KeyID::shiftRight))
        modifiers |= KeyModifiers::shift;
    if (keys.contains(KeyID::altLeft) || keys.contains(KeyID::altRight))
        modifiers |= KeyModifiers::option;
    if (keys.contains(KeyID::controlLeft) || keys.contains(KeyID::controlRight))
        modifiers |= KeyModifiers::control;
    if (keys.contains(KeyID::fn))
        modifiers |= KeyModifiers::function;
    return modifiers;
}

bool onlyModifierKinds(const KeySet& keys) {
    return std::ranges::all_of(keys, [](KeyID key) { return kind(key) == KeyKind::modifier; });
}

uint32_t mediaBit(MediaKey key) {
    return uint32_t{1} << rawValue(key);
}

}  // namespace

FaceState::FaceState(CheatsheetSettings settings) : settings_(settings) {}

bool FaceState::apply(const KeyEvent& event, const KeySet& held, const KeySet& latched, double now) {
    const BoardFace before = face_;
    advance(now);
    setHeld(held, latched, now);

    KeySet keep = held;
    std::visit(
        [&]<class Event>(const Event& e) {
            if constexpr (std::is_same_v<Event, KeyDown>) {
                if (kind(e.key) == KeyKind::modifier)
                    return;
                keep.insert(e.key);
                if (e.isRepeat) {
                    down_.insert(e.key);
                    return;
                }
                const bool wasDown = !down_.insert(e.key);
                holds_.keyPressed(LayerHolds::nanoseconds(now));
                // A key already down that arrives again without the repeat flag is no new keystroke: it
                // still counts for the layer holds, but it neither unpins nor spoils a tap.
                if (wasDown)
                    resolve();
                else
                    keyPressed();
            } else if constexpr (std::is_same_v<Event, KeyUp>) {
                down_.erase(e.key);
            } else if constexpr (std::is_same_v<Event, MediaKeyEvent>) {
                if (e.isDown) {
                    const bool wasDown = (mediaDown_ & mediaBit(e.key)) != 0;
                    mediaDown_ |= mediaBit(e.key);
                    if (!wasDown && !e.isRepeat)
                        keyPressed();
                } else {
                    mediaDown_ &= ~mediaBit(e.key);
                }
            }
        },
        event);
    down_ &= keep;
    advance(now);
    return refresh(before);
}

bool FaceState::latchesChanged(const KeySet& latched, const KeySet& held, double now) {
    const BoardFace before = face_;
    advance(now);
    setHeld(held, latched, now);
    advance(now);
    return refresh(before);
}

bool FaceState::pointerPressed(double now) {
    const BoardFace before = face_;
    advance(now);
    if (press_)
        press_->clean = false;
    lastTap_.reset();
    return refresh(before);
}

bool FaceState::tick(double now) {
    const BoardFace before = face_;
    advance(now);
    return refresh(before);
}

std::optional<double> FaceState::nextDeadline() const {
    if (!pending_)
        return std::nullopt;
    return pending_->at;
}

bool FaceState::update(const CheatsheetSettings& settings) {
    const BoardFace before = face_;
    settings_ = settings;
    // A pinned set is always one Alt shows too, so no choice of the option hold makes it wrong.
    resolve();
    return refresh(before);
}

bool FaceState::update(std::vector<LayerArming> layers) {
    const BoardFace before = face_;
    layers_ = std::move(layers);
    triggers_.clear();
    triggers_.reserve(layers_.size());
    for (const LayerArming& arming : layers_)
        triggers_.push_back(arming.trigger);
    holds_.update(layers_);
    resolve();
    return refresh(before);
}

bool FaceState::updateLevelThreeKeys(const KeySet& keys) {
    const BoardFace before = face_;
    levelThreeKeys_ = keys;
    resolve();
    return refresh(before);
}

void FaceState::reset() {
    FaceState fresh(settings_);
    fresh.levelThreeKeys_ = levelThreeKeys_;
    fresh.holds_ = LayerHolds(layers_);
    fresh.layers_ = std::move(layers_);
    fresh.triggers_ = std::move(triggers_);
    *this = std::move(fresh);
}

std::optional<BoardFace> FaceState::candidate(const KeySet& keys) const {
    if (keys.empty())
        return std::nullopt;
    if (auto winner = LayerTrigger::winner(triggers_, keys))
        return BoardFace::layer(layers_[*winner].id);
    if (keys == KeySet{KeyID::fn})
        return BoardFace::toolKeys();
    // Held for its characters, the level-three key is no modifier of a shortcut.
    const KeyModifiers modifiers =
        modifiersOf(settings_.optionHold == OptionHold::shortcuts ? keys : keys - levelThreeKeys_);
    if (modifiers.contains(KeyModifiers::command) || modifiers.contains(KeyModifiers::control))
        return BoardFace::cheatsheet(modifiers, false);
    if (modifiers.contains(KeyModifiers::option) && !modifiers.contains(KeyModifiers::function))
        return BoardFace::cheatsheet(modifiers, false);
    return std::nullopt;
}

void FaceState::setHeld(const KeySet& held, const KeySet& latched, double now) {
    const KeySet mods = held & LayerTrigger::modifierKeys;
    trackPress(mods, held, now);
    if (mods != heldModifiers_) {
        heldModifiers_ = mods;
        holds_.heldChanged(LayerTrigger::mask(mods), LayerHolds::nanoseconds(now));
    }
    const KeySet latchedMods = latched & LayerTrigger::modifierKeys;
    const KeySet combined = mods | latchedMods;
    const bool latchesMoved = latchedMods != latched_;
    latched_ = latchedMods;
    if (combined != set_) {
        if (combined.empty())
            chordUsed_ = false;
        set_ = combined;
        setSince_ = now;
        resolve();
    } else if (latchesMoved) {
        resolve();
    }
}

void FaceState::trackPress(const KeySet& mods, const KeySet& held, double now) {
    const bool before = !heldModifiers_.empty();
    const bool after = !mods.empty();
    if (!before && after) {
        press_ = Press{now, mods, onlyModifierKinds(held)};
    } else if (before && after) {
        if (press_)
            press_->keys |= mods;
    } else if (before && !after) {
        const std::optional<Press> press = std::exchange(press_, std::nullopt);
        if (!press)
            return;
        if (!press->clean || !TimeRules::within(now - press->start, tapMax))
            lastTap_.reset();
        else
            tapped(press->keys, press->start, now);
    }
}

void FaceState::tapped(const KeySet& keys, double start, double end) {
    const std::optional<BoardFace> face = candidate(keys);
    const BoardFace::Cheatsheet* sheet = face ? face->asCheatsheet() : nullptr;
    if (sheet && lastTap_ && lastTap_->sheet == sheet->modifiers &&
        TimeRules::within(start - lastTap_->end, doubleTapGap)) {
        if (pin_ == sheet->modifiers)
            pin_.reset();
        else
            pin_ = sheet->modifiers;
        lastTap_.reset();
        return;
    }
    lastTap_ = Tap{sheet ? std::optional(sheet->modifiers) : std::nullopt, end};
}

void FaceState::resolve() {
    const std::optional<BoardFace> next = candidate(set_);
    if (!next) {
        showing_.reset();
        pending_.reset();
        return;
    }
    if (showing_ == next && !layerLostItsHold(*next)) {
        pending_.reset();
        return;
    }
    // A latched cap is a deliberate click: its face comes at once.
    if (latched_.intersects(set_)) {
        showing_ = next;
        pending_.reset();
        return;
    }
    const BoardFace::Layer* layer = next->asLayer();
    if (layer == nullptr) {
        if (showing_) {
            showing_ = next;
            pending_.reset();
        } else if (!chordUsed_) {
            pending_ = Pending{*next, setSince_ + settings_.holdDelay()};
        } else {
            // A set used for a shortcut never brings its cheatsheet up until all its modifiers are up.
            pending_.reset();
        }
        return;
    }
    const bool wasShowing = showing_.has_value();
    showing_.reset();
    const LayerHolds::Hold* hold = holdOf(layer->id);
    if (hold == nullptr || !hold->matched || hold->dirty) {
        pending_.reset();
        return;
    }
    const double since = seconds(hold->since);
    double at = since + seconds(hold->delayNs);
    if (!wasShowing)
        at = std::max(at, since + layerShowFloor);
    pending_ = Pending{*next, at};
}

bool FaceState::layerLostItsHold(const BoardFace& face) const {
    const BoardFace::Layer* layer = face.asLayer();
    if (layer == nullptr)
        return false;
    const LayerHolds::Hold* hold = holdOf(layer->id);
    if (hold == nullptr)
        return false;
    const double since = seconds(hold->since);
    const bool kept = hold->matched && !hold->dirty && TimeRules::reached(since, clock_) &&
                      TimeRules::reached(since + seconds(hold->delayNs), clock_);
    return !kept;
}

const LayerHolds::Hold* FaceState::holdOf(const UUID& id) const {
    for (const LayerHolds::Hold& hold : holds_.holds)
        if (hold.id == id)
            return &hold;
    return nullptr;
}

void FaceState::keyPressed() {
    const std::optional<BoardFace> next = candidate(set_);
    if (next && next->asLayer()) {
        if (!showing_)
            chordUsed_ = true;
        resolve();
    } else if (!showing_ && next) {
        // No cheatsheet comes up while a shortcut is being typed.
        chordUsed_ = true;
        pending_.reset();
    }
    pin_.reset();
    lastTap_.reset();
    if (press_)
        press_->clean = false;
}

void FaceState::advance(double now) {
    clock_ = now;
    if (pending_ && TimeRules::reached(pending_->at, now)) {
        showing_ = std::move(pending_->face);
        pending_.reset();
    }
}

bool FaceState::refresh(const BoardFace& before) {
    if (showing_ && showing_->asLayer())
        face_ = *showing_;
    else if (pin_)
        face_ = BoardFace::cheatsheet(*pin_, true);
    else if (showing_)
        face_ = *showing_;
    else
        face_ = BoardFace::keys();
    return face_ != before;
}

}  // namespace orvanta

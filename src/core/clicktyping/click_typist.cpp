#include "core/clicktyping/click_typist.h"

#include <cmath>
#include <variant>

#include "core/clicktyping/key_post_mapping.h"
#include "core/clicktyping/synthetic_event.h"
#include "core/keys/time_rules.h"

namespace orvanta {

const KeySet& ClickTypist::latchKeys() {
    static constexpr KeySet keys{
        KeyID::shiftLeft, KeyID::shiftRight, KeyID::controlLeft, KeyID::controlRight, KeyID::altLeft,
        KeyID::altRight,  KeyID::metaLeft,   KeyID::metaRight,   KeyID::fn,
    };
    return keys;
}

uint64_t ClickTypist::latchFlags(KeyID key) {
    switch (key) {
        case KeyID::shiftLeft:
            return EventFlags::shift | DeviceModifierBits::leftShift;
        case KeyID::shiftRight:
            return EventFlags::shift | DeviceModifierBits::rightShift;
        case KeyID::controlLeft:
            return EventFlags::control | DeviceModifierBits::leftControl;
        case KeyID::controlRight:
            return EventFlags::control | DeviceModifierBits::rightControl;
        case KeyID::altLeft:
            return EventFlags::option | DeviceModifierBits::leftOption;
        case KeyID::altRight:
            return EventFlags::option | DeviceModifierBits::rightOption;
        case KeyID::metaLeft:
            return EventFlags::command | DeviceModifierBits::leftCommand;
        case KeyID::metaRight:
            return EventFlags::command | DeviceModifierBits::rightCommand;
        case KeyID::fn:
            return EventFlags::function;
        default:
            return 0;
    }
}

ClickTypist::ClickTypist(double repeatDelay, double repeatInterval, bool fnKeysAreStandard)
    : repeatDelay_(repeatDelay), repeatInterval_(repeatInterval), fnKeysAreStandard_(fnKeysAreStandard) {}

bool ClickTypist::repeats() const {
    return std::isfinite(repeatDelay_) && std::isfinite(repeatInterval_) && repeatInterval_ > 0;
}

uint64_t ClickTypist::latchedFlags() const {
    uint64_t flags = 0;
    for (KeyID key : latched_)
        flags |= latchFlags(key);
    return flags;
}

std::vector<KeyPost> ClickTypist::capDown(KeyID cap, uint64_t hardwareFlags, uint64_t extraFlags,
                                          bool stripFn, double now) {
    std::vector<KeyPost> out = capUp(now);

    if (latchKeys().contains(cap)) {
        if (!latched_.erase(cap))
            latched_.insert(cap);
        return out;
    }

    const bool fn = !stripFn && latched_.contains(KeyID::fn);
    const auto target = KeyPostMapping::target(cap, fn, fnKeysAreStandard_, topRowPrintsMedia_);
    if (!target)
        return out;

    if (std::holds_alternative<CapsLockTarget>(*target)) {
        held_ = Held{.key = cap, .target = *target};
        out.emplace_back(CapsLockToggle{});
        return out;
    }
    if (const auto* media = std::get_if<MediaKeyTarget>(&*target)) {
        held_ = Held{.key = cap, .target = *target};
        out.emplace_back(MediaKeyPost{.key = media->key, .isDown = true});
        return out;
    }

    const uint16_t code = std::get<KeyCodeTarget>(*target).code;
    uint64_t flags = extraFlags | hardwareFlags | latchedFlags();
    if (stripFn)
        flags &= ~SyntheticKeys::secondaryFnFlag;
    std::optional<double> nextRepeat;
    if (repeats() && !KeyPostMapping::isTopRowAliasCode(code))
        nextRepeat = now + repeatDelay_;
    held_ = Held{.key = cap, .target = *target, .flags = flags, .nextRepeat = nextRepeat};
    out.emplace_back(KeyCodePost{.code = code, .isDown = true, .flags = flags});
    return out;
}

std::optional<KeyPost> ClickTypist::release(const Held& held) const {
    if (const auto* key = std::get_if<KeyCodeTarget>(&held.target))
        return KeyCodePost{.code = key->code, .isDown = false, .flags = held.flags};
    if (const auto* media = std::get_if<MediaKeyTarget>(&held.target))
        return MediaKeyPost{.key = media->key, .isDown = false};
    return std::nullopt;
}

std::vector<KeyPost> ClickTypist::capUp(double) {
    if (!held_)
        return {};
    const Held held = *held_;
    held_.reset();
    auto post = release(held);
    if (!post)
        return {};  // caps lock: the latches wait for the next key
    latched_.clear();
    return {*post};
}

std::vector<KeyPost> ClickTypist::tick(double now) {
    if (!held_ || !held_->nextRepeat)
        return {};
    const auto* key = std::get_if<KeyCodeTarget>(&held_->target);
    if (!key || !TimeRules::reached(*held_->nextRepeat, now))
        return {};
    // A late tick posts one repeat, not the burst it missed.
    const double next = *held_->nextRepeat + repeatInterval_;
    held_->nextRepeat = TimeRules::reached(next, now) ? now + repeatInterval_ : next;
    return {KeyCodePost{.code = key->code, .isDown = true, .isRepeat = true, .flags = held_->flags}};
}

std::vector<KeyPost> ClickTypist::releaseAll() {
    std::optional<KeyPost> post;
    if (held_)
        post = release(*held_);
    held_.reset();
    latched_.clear();
    if (!post)
        return {};
    return {*post};
}

std::optional<double> ClickTypist::nextDeadline() const {
    if (!held_)
        return std::nullopt;
    return held_->nextRepeat;
}

KeySet ClickTypist::lit() const {
    KeySet keys = latched_;
    if (held_)
        keys.insert(held_->key);
    return keys;
}

std::optional<KeyID> ClickTypist::heldKey() const {
    if (!held_)
        return std::nullopt;
    return held_->key;
}

KeyStateSnapshot withClicks(const KeyStateSnapshot& snapshot, const KeySet& lit, const KeySet& latched) {
    if (lit.empty())
        return snapshot;
    KeyStateSnapshot out = snapshot;
    out.pressed |= lit;
    if (!out.pressed.isSubsetOf(KeyState::layerKeys)) {
        out.layer = CharacterLayer::base;
        return out;
    }
    if (!latched.intersects(KeyState::layerKeys) && snapshot.layer == CharacterLayer::base)
        return out;
    const bool shift = out.pressed.intersects(KeyState::shiftKeys);
    const bool option = out.pressed.intersects(KeyState::optionKeys);
    if (shift && option) {
        out.layer = CharacterLayer::optionShift;
    } else if (option) {
        out.layer = CharacterLayer::option;
    } else if (shift) {
        out.layer = CharacterLayer::shift;
    }
    return out;
}

}  // namespace orvanta

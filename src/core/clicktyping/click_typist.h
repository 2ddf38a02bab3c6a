#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/clicktyping/key_post.h"
#include "core/keys/key_id.h"
#include "core/keys/key_set.h"
#include "core/keys/key_state.h"

namespace orvanta {

// Click to Type: turns caps pressed by the pointer into key requests. Modifier caps latch onto the next
// clicked key instead of being pressed; a held cap repeats at the system's key-repeat rate. The owner
// posts what each call answers, in order, and ticks at nextDeadline().
class ClickTypist final {
public:
    // The caps that latch. Caps lock is not among them: it toggles the lock at once.
    static const KeySet& latchKeys();
    // The modifier's general flag with its side's device bit; 0 for a key that does not latch.
    static uint64_t latchFlags(KeyID key);

    // A delay that is not a finite number, or an interval that is not a finite positive number, means
    // held caps do not repeat (an interval of zero would repeat on every tick, without end).
    ClickTypist(double repeatDelay, double repeatInterval, bool fnKeysAreStandard);

    // hardwareFlags: the modifier flags the pointer event carried; extraFlags: flags the caller adds;
    // stripFn: post without the fn flag and without fn's navigation keys.
    std::vector<KeyPost> capDown(KeyID cap, uint64_t hardwareFlags, uint64_t extraFlags, bool stripFn,
                                 double now);
    std::vector<KeyPost> capUp(double now);
    std::vector<KeyPost> tick(double now);
    // Lets go of everything, latches included.
    std::vector<KeyPost> releaseAll();

    // The held cap's next repeat; none when nothing held repeats.
    std::optional<double> nextDeadline() const;

    // The caps to light: the latches and the held cap.
    KeySet lit() const;
    const KeySet& latched() const { return latched_; }
    uint64_t latchedFlags() const;
    bool isHolding() const { return held_.has_value(); }
    std::optional<KeyID> heldKey() const;

    bool topRowPrintsMedia() const { return topRowPrintsMedia_; }
    void setTopRowPrintsMedia(bool on) { topRowPrintsMedia_ = on; }
    double repeatDelay() const { return repeatDelay_; }
    double repeatInterval() const { return repeatInterval_; }
    bool fnKeysAreStandard() const { return fnKeysAreStandard_; }

private:
    struct Held {
        KeyID key;
        KeyTarget target;
        uint64_t flags = 0;  // 0 for media and caps lock
        std::optional<double> nextRepeat{};
        bool operator==(const Held&) const = default;
    };

    bool repeats() const;
    std::optional<KeyPost> release(const Held& held) const;

    double repeatDelay_;
    double repeatInterval_;
    bool fnKeysAreStandard_;
    bool topRowPrintsMedia_ = true;
    std::optional<Held> held_;
    KeySet latched_;
};

// What the board draws while caps are clicked: the clicked caps show as held, and latched shift and
// option caps switch the legends at once, without the hold delay of real keys.
KeyStateSnapshot withClicks(const KeyStateSnapshot& snapshot, const KeySet& lit, const KeySet& latched);

}  // namespace orvanta

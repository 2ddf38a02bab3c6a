#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/combos/key_cap_text.h"
#include "core/pill/pill_input.h"
#include "core/pill/pill_settings.h"
#include "core/pill/pill_status.h"

namespace orvanta {

enum class ChipKind : uint8_t { shortcut, special, layer, notice, click, status };

// What one chip of the pill shows.
struct PillChip {
    struct Typing {
        std::string text;
        bool operator==(const Typing&) const = default;
    };
    struct Keys {
        std::vector<KeyCapText> keycaps;
        std::optional<std::string> name;
        int64_t count = 1;  // how many times in a row the input was given
        ChipKind kind = ChipKind::shortcut;
        bool operator==(const Keys&) const = default;
    };

    std::variant<Typing, Keys> value;

    static PillChip typing(std::string text) { return {Typing{std::move(text)}}; }
    static PillChip keys(std::vector<KeyCapText> keycaps, std::optional<std::string> name, int64_t count,
                         ChipKind kind) {
        return {Keys{std::move(keycaps), std::move(name), count, kind}};
    }

    bool operator==(const PillChip&) const = default;
};

// One chip in the row. Renderers follow chips by `id` and fade out the ones that are leaving.
struct PillItem {
    int64_t id = 0;
    PillChip chip;
    double touched = 0;                  // seconds, the last change
    std::optional<double> leavingSince;  // absent while the item is live

    bool isLive() const { return !leavingSince.has_value(); }
    bool operator==(const PillItem&) const = default;
};

// The pill's row of chips, oldest first, with an optional status line at the end. The caller drives it
// with the time in seconds and owns the one timer (`nextDeadline`). Every change answers whether the
// items changed, so the caller redraws only when they did.
class PillModel {
public:
    static constexpr double typingPause = 1.0;
    static constexpr std::size_t typingLimit = 24;
    static constexpr double leaveDuration = 0.3;

    explicit PillModel(PillSettings settings = {});

    bool apply(PillInput input, double now);
    bool setStatus(const std::optional<PillStatus>& status, double now);
    bool tick(double now);
    // The earliest time at which `tick` changes something; it may lie in the past.
    std::optional<double> nextDeadline() const;
    // The result compares the items only: a change of settings alone answers false.
    bool update(PillSettings settings);
    // Removes every chip but a trailing status line.
    void clear();

    const std::vector<PillItem>& items() const { return items_; }
    const PillSettings& settings() const { return settings_; }
    int64_t nextID() const { return nextID_; }

    bool operator==(const PillModel&) const = default;

private:
    std::optional<std::size_t> newestIndex() const;
    bool advance(double now);
    void add(PillChip chip, double now);
    // Continues the newest typing run; false when there is none to continue.
    bool typeIntoNewest(std::string_view text, double now, bool& changed);
    PillItem* mergeableNewest(const std::vector<KeyCapText>& keycaps, ChipKind kind);
    PillItem* searchBack(const std::vector<KeyCapText>& keycaps, ChipKind kind);
    bool applyKeys(std::vector<KeyCapText> keycaps, std::optional<std::string> name, bool isRepeat,
                   ChipKind kind, double now);
    bool applySpace(const PillInput::Space& space, double now, bool changed);
    void applyChord(PillInput::Chord chord, double now);
    bool touch(PillItem& item, double now);

    std::vector<PillItem> items_;
    PillSettings settings_;
    int64_t nextID_ = 1;
    // The typing run whose start was cut off (it begins with an ellipsis); none when no run was.
    std::optional<int64_t> cutRun_;
};

}  // namespace orvanta

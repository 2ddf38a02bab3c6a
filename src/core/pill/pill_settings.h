#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta {

enum class PillFilter : uint8_t { everything, shortcutsOnly, shortcutsAndSpecialKeys };

std::string_view rawValue(PillFilter filter);
std::optional<PillFilter> pillFilterFromRawValue(std::string_view text);
std::span<const PillFilter, 3> allPillFilters();

// How the pill behaves. The numeric fields are private so that every change goes through the clamping
// setters: no path can leave a stored value outside its range.
class PillSettings {
public:
    struct Range {
        double lower, upper;
    };
    struct IntRange {
        int64_t lower, upper;
    };
    static constexpr IntRange historyRange{1, 8};
    static constexpr Range fadeRange{1.0, 10.0};
    static constexpr Range scaleRange{0.8, 1.25};

    PillSettings() = default;
    PillSettings(PillFilter filter, int64_t historyLength, double fadeAfter, double scale);

    PillFilter filter = PillFilter::everything;
    // Members a newer version wrote that this one does not know, written back as they were.
    JSONObject extras;

    int64_t historyLength() const { return historyLength_; }
    double fadeAfter() const { return fadeAfter_; }
    double scale() const { return scale_; }
    void setHistoryLength(int64_t value);
    void setFadeAfter(double value);
    void setScale(double value);

    bool operator==(const PillSettings&) const = default;

private:
    int64_t historyLength_ = 4;
    double fadeAfter_ = 2.5;
    double scale_ = 1.0;
};

JSONValue toJSON(const PillSettings& settings);
// Each member is read by itself: a bad one takes its default without spoiling the others. Only a value
// that is not an object fails.
std::expected<PillSettings, DecodeError> pillSettingsFromJSON(const JSONValue& json);

}  // namespace orvanta

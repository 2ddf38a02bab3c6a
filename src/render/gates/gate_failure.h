#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta {

// One failed legibility gate: the unit of a legibility report. It reads and writes as one JSON object and
// shows as one line for people.
struct GateFailure {
    enum class Gate : std::uint8_t {
        blank,
        legendOutside,
        legendMissing,
        contrast,
        pressedContrast,
        pillContrast,
        pillTextOutside,
        cheatContrast,
        faceOutside,
    };
    // x, y, width, height in points, each rounded to hundredths.
    using Frame = std::array<double, 4>;
    // Colours that each cover more than 5% of a picture: there cannot be more than 20.
    static constexpr std::int64_t maxColours = 20;

    Gate gate = Gate::blank;
    std::optional<std::string> key;
    std::optional<double> ratio;
    std::optional<double> minimum;
    std::optional<std::string> legend;
    std::optional<std::string> cap;
    std::optional<Frame> capFrame;
    std::optional<Frame> legendFrame;
    std::optional<std::int64_t> colours;

    // The line a person reads, such as "contrast KeyA 2.35:1 under 3:1 (#FFFFFF on #D8D8D8)". Control
    // characters of the texts are written escaped, so a summary is always one harmless line.
    std::string summary() const;

    bool operator==(const GateFailure&) const = default;
};

// The gate's name as reports spell it.
std::string_view rawValue(GateFailure::Gate gate);
std::optional<GateFailure::Gate> gateFromName(std::string_view name);

// Absent fields are left out rather than written as null.
JSONValue toJSON(const GateFailure& failure);
// A null member reads as absent; members the report does not know are ignored. Values no gate can
// produce are refused: ratios outside 1 to 21, negative or over-large counts and frames.
std::expected<GateFailure, DecodeError> gateFailureFromJSON(const JSONValue& json);

}  // namespace orvanta

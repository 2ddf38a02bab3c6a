#pragma once
#include <string>
#include <string_view>
#include <variant>

namespace orvanta {

// The privacy status line the pill shows; the privacy rules choose it, the pill only shows it.
struct PillStatus {
    struct SecureInputIn {
        std::string app;
        bool operator==(const SecureInputIn&) const = default;
    };
    struct HiddenIn {
        std::string app;
        bool operator==(const HiddenIn&) const = default;
    };
    struct SecureInput {
        bool operator==(const SecureInput&) const = default;
    };
    struct Paused {
        bool operator==(const Paused&) const = default;
    };

    std::variant<SecureInputIn, HiddenIn, SecureInput, Paused> value;

    static PillStatus secureInputIn(std::string app) { return {SecureInputIn{std::move(app)}}; }
    static PillStatus hiddenIn(std::string app) { return {HiddenIn{std::move(app)}}; }
    static PillStatus secureInput() { return {SecureInput{}}; }
    static PillStatus paused() { return {Paused{}}; }

    std::string text() const;
    std::string_view symbol() const;

    bool operator==(const PillStatus&) const = default;
};

}  // namespace orvanta

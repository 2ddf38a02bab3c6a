#pragma once
#include <optional>
#include <string>

#include "core/json/json_value.h"

namespace orvanta {

// A part of the other settings that a profile keeps besides its look: captured when the profile is
// left, put back when it is switched to, stored in the profile's `sections` under `key()`.
class ProfileSection {
public:
    virtual ~ProfileSection() = default;
    virtual std::string key() const = 0;
    // The heading of the section in the list of what a profile keeps.
    virtual std::string title() const = 0;
    virtual JSONValue capture() const = 0;
    // Captured anew over the value stored before, keeping what this version does not read of it.
    virtual JSONValue recapture(const JSONValue& previous) const {
        (void)previous;
        return capture();
    }
    // A value that is not the section's settings is ignored.
    virtual void apply(const JSONValue& value) = 0;
    // None when the value cannot be read.
    virtual std::optional<std::string> summary(const JSONValue& value) const = 0;
};

}  // namespace orvanta

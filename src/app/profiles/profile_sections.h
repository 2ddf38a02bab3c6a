#pragma once
#include <optional>
#include <string>

#include "app/shell/presentation_store.h"
#include "core/profiles/profile_section.h"

namespace orvanta {

// The pointer effects and spotlight of the presentation settings. The spotlight's hot key is global,
// never a profile's: it is neither captured nor applied.
class MouseProfileSection final : public ProfileSection {
public:
    explicit MouseProfileSection(PresentationStore& store) : store_(store) {}
    std::string key() const override { return "mouse"; }
    std::string title() const override { return "Mouse"; }
    JSONValue capture() const override;
    JSONValue recapture(const JSONValue& previous) const override;
    void apply(const JSONValue& value) override;
    std::optional<std::string> summary(const JSONValue& value) const override;

private:
    PresentationStore& store_;
};

// The key sounds.
class SoundProfileSection final : public ProfileSection {
public:
    explicit SoundProfileSection(PresentationStore& store) : store_(store) {}
    std::string key() const override { return "sound"; }
    std::string title() const override { return "Sounds"; }
    JSONValue capture() const override;
    JSONValue recapture(const JSONValue& previous) const override;
    void apply(const JSONValue& value) override;
    std::optional<std::string> summary(const JSONValue& value) const override;

private:
    PresentationStore& store_;
};

}  // namespace orvanta

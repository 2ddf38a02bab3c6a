#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/combos/combo.h"
#include "core/json/json_value.h"
#include "core/settings/app_ref.h"

namespace orvanta {

// Where typed text is kept off the screen.
struct PrivacySettings {
    // Password managers, where nothing typed should ever show.
    static const std::vector<AppRef>& defaultHiddenApps();

    std::vector<AppRef> hiddenApps = defaultHiddenApps();  // typed text hidden; shortcuts still show
    bool hideLetters = false;                              // letters show as dots everywhere
    std::optional<Combo> pauseShortcut;  // pauses and resumes showing what is typed and clicked
    // Members a newer version wrote that this one does not know, written back as they were.
    JSONObject extras;

    bool operator==(const PrivacySettings&) const = default;
};

// Pointer effects and the spotlight. The spotlight's numbers are private so that every way of setting
// them snaps to the offered choices.
class MouseSettings {
public:
    static constexpr double defaultRadius = 80;
    static constexpr double defaultDim = 0.72;
    static constexpr std::array<double, 4> radiusChoices{60, 80, 120, 160};
    static constexpr std::array<double, 4> dimChoices{0.4, 0.55, 0.72, 0.85};

    // The choice nearest to value, the earlier one on a tie; a value that is not finite, or no
    // choices, gives defaultValue.
    static double snap(double value, std::span<const double> choices, double defaultValue);

    bool ripples = true;
    bool trail = true;
    bool halo = false;
    bool clicksInPill = false;
    // Turns the spotlight on or off; held down, shows it only while held.
    std::optional<Combo> spotlightShortcut;
    // Members a newer version wrote that this one does not know, written back as they were.
    JSONObject extras;

    double spotlightRadius() const { return spotlightRadius_; }
    double spotlightDim() const { return spotlightDim_; }
    void setSpotlightRadius(double radius) { spotlightRadius_ = snap(radius, radiusChoices, defaultRadius); }
    void setSpotlightDim(double dim) { spotlightDim_ = snap(dim, dimChoices, defaultDim); }

    bool operator==(const MouseSettings&) const = default;

private:
    double spotlightRadius_ = defaultRadius;
    double spotlightDim_ = defaultDim;
};

// Showing the overlay by itself while a screen recorder is open or the screen is recorded, or while
// given applications are in front.
struct RecordingSettings {
    bool showWhenRecording = true;
    std::vector<AppRef> showIn;
    std::vector<AppRef> neverShowIn;  // wins over everything else
    // Members a newer version wrote that this one does not know, written back as they were.
    JSONObject extras;

    bool operator==(const RecordingSettings&) const = default;
};

enum class SoundPack : uint8_t { linear, fennick, clicky, thock, typewriter, laptop };

// In menu order.
std::span<const SoundPack, 6> allSoundPacks();
std::string_view rawValue(SoundPack pack);
std::optional<SoundPack> soundPackFromRawValue(std::string_view text);
// The name shown in menus.
std::string_view title(SoundPack pack);

enum class SoundPlayWhen : uint8_t { overlayShown, always };

std::span<const SoundPlayWhen, 2> allSoundPlayWhens();
std::string_view rawValue(SoundPlayWhen when);
std::optional<SoundPlayWhen> soundPlayWhenFromRawValue(std::string_view text);

// Key sounds. The volume is private so that every way of setting it keeps it in 0...1.
class SoundSettings {
public:
    static constexpr double defaultVolume = 0.5;

    std::optional<SoundPack> pack;  // none: sounds are off
    SoundPlayWhen playWhen = SoundPlayWhen::overlayShown;
    // Members a newer version wrote that this one does not know, written back as they were.
    JSONObject extras;

    double volume() const { return volume_; }
    // NaN gives the default; anything else is clamped into 0...1.
    void setVolume(double volume);

    bool operator==(const SoundSettings&) const = default;

private:
    double volume_ = defaultVolume;
};

// The presentation aids' settings, one section per settings pane.
struct PresentationSettings {
    static constexpr std::string_view defaultsKey = "presentation.v1";

    PrivacySettings privacy;
    MouseSettings mouse;
    RecordingSettings recording;
    SoundSettings sounds;
    // Members a newer version wrote that this one does not know, written back as they were.
    JSONObject extras;

    bool operator==(const PresentationSettings&) const = default;
};

// Each writes one object with the field names as keys; "pauseShortcut", "spotlightShortcut" and
// "pack" are left out when none.
JSONValue toJSON(const PrivacySettings& privacy);
JSONValue toJSON(const MouseSettings& mouse);
JSONValue toJSON(const RecordingSettings& recording);
JSONValue toJSON(const SoundSettings& sounds);
JSONValue toJSON(const PresentationSettings& settings);

// These readers never fail: a value that is not an object gives the defaults, and every field falls
// back to its own default on its own, silently. Keys that are not fields are dropped.
PrivacySettings privacySettingsFromJSON(const JSONValue& json);
MouseSettings mouseSettingsFromJSON(const JSONValue& json);
// An application in both lists is kept only in neverShowIn.
RecordingSettings recordingSettingsFromJSON(const JSONValue& json);
// An unknown pack turns sounds off.
SoundSettings soundSettingsFromJSON(const JSONValue& json);
PresentationSettings presentationSettingsFromJSON(const JSONValue& json);

}  // namespace orvanta

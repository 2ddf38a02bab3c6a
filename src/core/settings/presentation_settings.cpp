#include "core/settings/presentation_settings.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/json/json_object_reader.h"

namespace orvanta {
namespace {

constexpr std::array<SoundPack, 6> soundPacks{SoundPack::linear, SoundPack::fennick,    SoundPack::clicky,
                                              SoundPack::thock,  SoundPack::typewriter, SoundPack::laptop};
constexpr std::array<std::string_view, 6> soundPackNames{"linear", "fennick",    "clicky",
                                                         "thock",  "typewriter", "laptop"};
constexpr std::array<std::string_view, 6> soundPackTitles{"Linear", "Fennick",    "Clicky",
                                                          "Thock",  "Typewriter", "Laptop"};
constexpr std::array<SoundPlayWhen, 2> playWhens{SoundPlayWhen::overlayShown, SoundPlayWhen::always};
constexpr std::array<std::string_view, 2> playWhenNames{"overlayShown", "always"};

std::optional<Combo> comboOrNone(JSONObjectReader& reader, std::string_view key) {
    const JSONValue* member = reader.member(key);
    if (member == nullptr)
        return std::nullopt;
    auto combo = comboFromJSON(*member);
    return combo ? std::optional<Combo>(*combo) : std::nullopt;
}

}  // namespace

const std::vector<AppRef>& PrivacySettings::defaultHiddenApps() {
    static const std::vector<AppRef> apps{
        {"org.keepassxc.KeePassXC", "KeePassXC"},
        {"com.bitwarden.desktop", "Bitwarden"},
        {"1password", "1Password"},
        {"org.gnome.seahorse.Application", "Passwords and Keys"},
        {"org.gnome.World.Secrets", "Secrets"},
    };
    return apps;
}

double MouseSettings::snap(double value, std::span<const double> choices, double defaultValue) {
    if (!std::isfinite(value) || choices.empty())
        return defaultValue;
    // Far outside the choices every distance rounds to the same double and the first choice would
    // win the tie, so a huge radius would become the smallest; brought to the choices' span first,
    // it snaps to the nearest end as it should.
    const auto [lowest, highest] = std::minmax_element(choices.begin(), choices.end());
    const double near = std::clamp(value, *lowest, *highest);
    double best = choices.front();
    for (double choice : choices.subspan(1))
        if (std::abs(choice - near) < std::abs(best - near))
            best = choice;
    return best;
}

std::span<const SoundPack, 6> allSoundPacks() {
    return soundPacks;
}

std::string_view rawValue(SoundPack pack) {
    return soundPackNames[static_cast<std::size_t>(pack)];
}

std::optional<SoundPack> soundPackFromRawValue(std::string_view text) {
    for (SoundPack pack : soundPacks)
        if (rawValue(pack) == text)
            return pack;
    return std::nullopt;
}

std::string_view title(SoundPack pack) {
    return soundPackTitles[static_cast<std::size_t>(pack)];
}

std::span<const SoundPlayWhen, 2> allSoundPlayWhens() {
    return playWhens;
}

std::string_view rawValue(SoundPlayWhen when) {
    return playWhenNames[static_cast<std::size_t>(when)];
}

std::optional<SoundPlayWhen> soundPlayWhenFromRawValue(std::string_view text) {
    for (SoundPlayWhen when : playWhens)
        if (rawValue(when) == text)
            return when;
    return std::nullopt;
}

void SoundSettings::setVolume(double volume) {
    volume_ = std::isnan(volume) ? defaultVolume : std::clamp(volume, 0.0, 1.0);
}

JSONValue toJSON(const PrivacySettings& privacy) {
    JSONObject object = privacy.extras;
    object.emplace("hiddenApps", toJSON(privacy.hiddenApps));
    object.emplace("hideLetters", JSONValue(privacy.hideLetters));
    if (privacy.pauseShortcut)
        object.emplace("pauseShortcut", toJSON(*privacy.pauseShortcut));
    return JSONValue(std::move(object));
}

JSONValue toJSON(const MouseSettings& mouse) {
    JSONObject object = mouse.extras;
    object.emplace("ripples", JSONValue(mouse.ripples));
    object.emplace("trail", JSONValue(mouse.trail));
    object.emplace("halo", JSONValue(mouse.halo));
    object.emplace("clicksInPill", JSONValue(mouse.clicksInPill));
    object.emplace("spotlightRadius", JSONValue(mouse.spotlightRadius()));
    object.emplace("spotlightDim", JSONValue(mouse.spotlightDim()));
    if (mouse.spotlightShortcut)
        object.emplace("spotlightShortcut", toJSON(*mouse.spotlightShortcut));
    return JSONValue(std::move(object));
}

JSONValue toJSON(const RecordingSettings& recording) {
    JSONObject object = recording.extras;
    object.emplace("showWhenRecording", JSONValue(recording.showWhenRecording));
    object.emplace("showIn", toJSON(recording.showIn));
    object.emplace("neverShowIn", toJSON(recording.neverShowIn));
    return JSONValue(std::move(object));
}

JSONValue toJSON(const SoundSettings& sounds) {
    JSONObject object = sounds.extras;
    if (sounds.pack)
        object.emplace("pack", JSONValue(rawValue(*sounds.pack)));
    object.emplace("volume", JSONValue(sounds.volume()));
    object.emplace("playWhen", JSONValue(rawValue(sounds.playWhen)));
    return JSONValue(std::move(object));
}

JSONValue toJSON(const PresentationSettings& settings) {
    JSONObject object = settings.extras;
    object.emplace("privacy", toJSON(settings.privacy));
    object.emplace("mouse", toJSON(settings.mouse));
    object.emplace("recording", toJSON(settings.recording));
    object.emplace("sounds", toJSON(settings.sounds));
    return JSONValue(std::move(object));
}

PrivacySettings privacySettingsFromJSON(const JSONValue& json) {
    PrivacySettings privacy;
    if (!json.isObject())
        return privacy;
    JSONObjectReader reader(json);
    if (auto apps = appRefListFromJSON(reader.member("hiddenApps")))
        privacy.hiddenApps = std::move(*apps);
    privacy.hideLetters = reader.truth("hideLetters").value_or(false);
    privacy.pauseShortcut = comboOrNone(reader, "pauseShortcut");
    privacy.extras = reader.extras();
    return privacy;
}

MouseSettings mouseSettingsFromJSON(const JSONValue& json) {
    MouseSettings mouse;
    if (!json.isObject())
        return mouse;
    JSONObjectReader reader(json);
    mouse.ripples = reader.truth("ripples").value_or(true);
    mouse.trail = reader.truth("trail").value_or(true);
    mouse.halo = reader.truth("halo").value_or(false);
    mouse.clicksInPill = reader.truth("clicksInPill").value_or(false);
    mouse.setSpotlightRadius(reader.finiteNumber("spotlightRadius").value_or(MouseSettings::defaultRadius));
    mouse.setSpotlightDim(reader.finiteNumber("spotlightDim").value_or(MouseSettings::defaultDim));
    mouse.spotlightShortcut = comboOrNone(reader, "spotlightShortcut");
    mouse.extras = reader.extras();
    return mouse;
}

RecordingSettings recordingSettingsFromJSON(const JSONValue& json) {
    RecordingSettings recording;
    if (!json.isObject())
        return recording;
    JSONObjectReader reader(json);
    recording.showWhenRecording = reader.truth("showWhenRecording").value_or(true);
    recording.neverShowIn = appRefListFromJSON(reader.member("neverShowIn")).value_or(std::vector<AppRef>{});
    recording.showIn = appRefListFromJSON(reader.member("showIn")).value_or(std::vector<AppRef>{});
    std::unordered_set<std::string> never;
    for (const AppRef& app : recording.neverShowIn)
        never.insert(app.bundleID);
    std::erase_if(recording.showIn, [&never](const AppRef& app) { return never.contains(app.bundleID); });
    recording.extras = reader.extras();
    return recording;
}

SoundSettings soundSettingsFromJSON(const JSONValue& json) {
    SoundSettings sounds;
    if (!json.isObject())
        return sounds;
    JSONObjectReader reader(json);
    if (const std::string* pack = reader.text("pack"))
        sounds.pack = soundPackFromRawValue(*pack);
    sounds.setVolume(reader.finiteNumber("volume").value_or(SoundSettings::defaultVolume));
    if (const std::string* when = reader.text("playWhen"))
        sounds.playWhen = soundPlayWhenFromRawValue(*when).value_or(sounds.playWhen);
    sounds.extras = reader.extras();
    return sounds;
}

PresentationSettings presentationSettingsFromJSON(const JSONValue& json) {
    PresentationSettings settings;
    if (!json.isObject())
        return settings;
    // A missing section reads as a null one, which every section reader takes as its defaults.
    static const JSONValue none;
    JSONObjectReader reader(json);
    auto section = [&reader](std::string_view key) -> const JSONValue& {
        const JSONValue* member = reader.member(key);
        return member ? *member : none;
    };
    settings.privacy = privacySettingsFromJSON(section("privacy"));
    settings.mouse = mouseSettingsFromJSON(section("mouse"));
    settings.recording = recordingSettingsFromJSON(section("recording"));
    settings.sounds = soundSettingsFromJSON(section("sounds"));
    settings.extras = reader.extras();
    return settings;
}

}  // namespace orvanta

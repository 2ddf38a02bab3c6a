#include "app/profiles/profile_sections.h"

#include "core/profiles/profiles_copy.h"

namespace orvanta {

namespace {

// Members of the stored value this version does not read stay beside the captured ones.
void keepUnread(JSONObject& captured, const JSONObject& previous) {
    for (const auto& [key, value] : previous)
        captured.try_emplace(key, value);
}

}  // namespace

JSONValue MouseProfileSection::capture() const {
    MouseSettings mouse = store_.value().mouse;
    mouse.spotlightShortcut.reset();
    return toJSON(mouse);
}

JSONValue MouseProfileSection::recapture(const JSONValue& previous) const {
    MouseSettings mouse = store_.value().mouse;
    mouse.spotlightShortcut.reset();
    if (previous.isObject())
        keepUnread(mouse.extras, mouseSettingsFromJSON(previous).extras);
    return toJSON(mouse);
}

void MouseProfileSection::apply(const JSONValue& value) {
    if (!value.isObject())
        return;
    MouseSettings mouse = mouseSettingsFromJSON(value);
    mouse.spotlightShortcut = store_.value().mouse.spotlightShortcut;
    if (mouse == store_.value().mouse)
        return;
    PresentationSettings settings = store_.value();
    settings.mouse = std::move(mouse);
    store_.setValue(std::move(settings));
}

std::optional<std::string> MouseProfileSection::summary(const JSONValue& value) const {
    if (!value.isObject())
        return std::nullopt;
    const MouseSettings mouse = mouseSettingsFromJSON(value);
    std::string text;
    const auto add = [&](bool on, std::string_view label) {
        if (!on)
            return;
        if (!text.empty())
            text += ", ";
        text += label;
    };
    add(mouse.ripples, "Click ripples");
    add(mouse.trail, "Drag trail");
    add(mouse.halo, "Cursor halo");
    add(mouse.clicksInPill, ProfileSectionWords::clicksInPill);
    return text.empty() ? std::string("Off") : text;
}

JSONValue SoundProfileSection::capture() const {
    return toJSON(store_.value().sounds);
}

JSONValue SoundProfileSection::recapture(const JSONValue& previous) const {
    SoundSettings sounds = store_.value().sounds;
    if (previous.isObject())
        keepUnread(sounds.extras, soundSettingsFromJSON(previous).extras);
    return toJSON(sounds);
}

void SoundProfileSection::apply(const JSONValue& value) {
    if (!value.isObject())
        return;
    SoundSettings sounds = soundSettingsFromJSON(value);
    if (sounds == store_.value().sounds)
        return;
    PresentationSettings settings = store_.value();
    settings.sounds = std::move(sounds);
    store_.setValue(std::move(settings));
}

std::optional<std::string> SoundProfileSection::summary(const JSONValue& value) const {
    if (!value.isObject())
        return std::nullopt;
    const SoundSettings sounds = soundSettingsFromJSON(value);
    if (!sounds.pack)
        return std::string("Off");
    return ProfileSectionWords::sound(orvanta::title(*sounds.pack), sounds.volume(),
                                      sounds.playWhen == SoundPlayWhen::always);
}

}  // namespace orvanta

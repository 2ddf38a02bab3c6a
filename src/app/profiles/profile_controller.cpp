#include "app/profiles/profile_controller.h"

#include <algorithm>
#include <ranges>

#include "app/overlay/coordinator.h"
#include "core/profiles/profile_rules.h"
#include "core/profiles/profiles_copy.h"

namespace orvanta {

ProfileController::ProfileController(Parts parts) : parts_(std::move(parts)) {
    if (parts_.store->value())
        set_ = *parts_.store->value();
}

ProfileController::~ProfileController() {
    *self_ = nullptr;
}

ProfileHotKeys::Choose ProfileController::chooser() {
    return [weak = std::weak_ptr<ProfileController*>(self_)](const UUID& id) {
        if (auto self = weak.lock(); self && *self)
            (*self)->choose(id);
    };
}

std::optional<std::size_t> ProfileController::index(const UUID& id) const {
    for (std::size_t i = 0; i < set_.profiles.size(); ++i)
        if (set_.profiles[i].id == id)
            return i;
    return std::nullopt;
}

void ProfileController::save() {
    parts_.store->setValue(set_);
}

void ProfileController::notify() {
    if (onChange)
        onChange();
}

void ProfileController::captureSections(std::size_t at) {
    auto& sections = set_.profiles[at].sections;
    for (const auto& section : sections_) {
        const auto held = sections.find(section->key());
        sections.insert_or_assign(
            section->key(), held != sections.end() ? section->recapture(held->second) : section->capture());
    }
}

void ProfileController::completeBuiltIns() {
    const ProfileSet seed = ProfileRules::seed(parts_.settings->value(), parts_.ids);
    for (const Profile& seeded : seed.profiles) {
        if (set_.builtIn(*seeded.builtIn))
            continue;
        set_.profiles.push_back(seeded);
        captureSections(set_.profiles.size() - 1);
    }
}

void ProfileController::start(bool registeringShortcuts) {
    if (parts_.store->value()) {
        set_ = *parts_.store->value();
        completeBuiltIns();
    } else {
        set_ = ProfileRules::seed(parts_.settings->value(), parts_.ids);
        for (std::size_t i = 0; i < set_.profiles.size(); ++i)
            captureSections(i);
    }
    std::optional<UUID> fallback;
    if (const Profile* recording = set_.builtIn(BuiltInProfile::recording))
        fallback = recording->id;
    if (!set_.chosen || !set_.profile(*set_.chosen))
        set_.chosen = fallback;
    if (!set_.active || !set_.profile(*set_.active))
        set_.active = set_.chosen;
    activeID_ = set_.active;
    save();
    if (registeringShortcuts)
        registerShortcuts();
    started_ = true;
    follow(parts_.frontApp ? parts_.frontApp() : std::nullopt);
}

void ProfileController::registerSection(std::shared_ptr<ProfileSection> section) {
    const std::string key = section->key();
    std::erase_if(sections_, [&](const auto& held) { return held->key() == key; });
    sections_.push_back(std::move(section));
}

void ProfileController::choose(const UUID& id) {
    if (!set_.profile(id))
        return;
    const bool wasChosen = set_.chosen == id;
    set_.chosen = id;
    autoSwitchApp_.reset();
    if (!switchTo(id) && !wasChosen) {
        save();
        notify();
    }
}

void ProfileController::frontAppChanged(const std::optional<FrontApp>& app) {
    if (started_)
        follow(app);
}

void ProfileController::follow(const std::optional<FrontApp>& app) {
    if (!app)
        return;
    const std::optional<UUID> target = ProfileRules::target(app->bundleID, set_);
    if (!target)
        return;
    const std::optional<std::string> before = autoSwitchApp_;
    noteRule(app, *target);
    if (switchTo(*target))
        return;
    if (autoSwitchApp_ != before)
        notify();
}

void ProfileController::noteRule(const std::optional<FrontApp>& app, const UUID& target) {
    autoSwitchApp_.reset();
    if (!app)
        return;
    const Profile* claimant = ProfileRules::claimant(app->bundleID, set_);
    if (claimant && claimant->id == target && set_.chosen != target)
        autoSwitchApp_ = app->name;
}

bool ProfileController::switchTo(const UUID& id) {
    if (activeID_ == id)
        return false;
    const auto to = index(id);
    if (!to)
        return false;
    if (activeID_)
        if (const auto from = index(*activeID_)) {
            Profile& leaving = set_.profiles[*from];
            leaving.look = leaving.look.recaptured(parts_.settings->value());
            captureSections(*from);
        }
    const Profile& target = set_.profiles[*to];
    parts_.settings->setValue(target.look.applied(parts_.settings->value()));
    if (parts_.reloadSettings)
        parts_.reloadSettings();
    for (const auto& section : sections_)
        if (auto found = target.sections.find(section->key()); found != target.sections.end())
            section->apply(found->second);
    activeID_ = id;
    set_.active = id;
    save();
    notify();
    return true;
}

void ProfileController::storedSetChanged() {
    if (!parts_.store->value())
        return;
    set_ = *parts_.store->value();
    completeBuiltIns();
    if (!set_.active || !set_.profile(*set_.active))
        set_.active = activeID_;
    if (started_)
        registerShortcuts();
    notify();
}

void ProfileController::registerShortcuts() {
    hotKeyResults_ = parts_.hotKeys->registerAll(set_, chooser());
}

bool ProfileController::isHotKeyInUse(const UUID& id) const {
    const Profile* profile = set_.profile(id);
    if (!profile || !profile->hotKey)
        return false;
    const auto registered = parts_.hotKeys->registered();
    const auto found = registered.find(id);
    return found != registered.end() && found->second == *profile->hotKey;
}

std::vector<ProfileMenuItem> ProfileController::menuItems() const {
    std::vector<ProfileMenuItem> items;
    for (const Profile& profile : set_.profiles) {
        ProfileMenuItem item;
        item.id = profile.id;
        item.name = profile.name;
        item.isOn = activeID_ == profile.id;
        if (isHotKeyInUse(profile.id))
            item.shortcut = profile.hotKey;
        items.push_back(std::move(item));
    }
    return items;
}

OrvantaShortcutCheck::Taken ProfileController::shortcuts() const {
    OrvantaShortcutCheck::Taken taken;
    for (const Profile& profile : set_.profiles)
        if (profile.hotKey)
            taken.emplace_back(*profile.hotKey, profile.name);
    return taken;
}

std::vector<std::string> ProfileController::profilesUsing(const std::string& themeID) const {
    std::vector<std::string> names;
    for (const Profile& profile : set_.profiles) {
        const std::string& theme =
            activeID_ == profile.id ? parts_.settings->value().themeID : profile.look.themeID;
        if (theme == themeID)
            names.push_back(profile.name);
    }
    return names;
}

// Editing

UUID ProfileController::add(std::string_view name) {
    std::string cleaned = ProfileRules::cleanName(name);
    const UUID id = parts_.ids();
    if (cleaned.empty())
        cleaned = std::string(newName);
    Profile profile;
    profile.id = id;
    profile.name = ProfileRules::uniqueName(cleaned, set_);
    profile.look = ProfileLook(parts_.settings->value());
    set_.profiles.push_back(std::move(profile));
    captureSections(set_.profiles.size() - 1);
    save();
    notify();
    return id;
}

bool ProfileController::isNameTaken(std::string_view name, const UUID& id) const {
    return ProfileRules::isNameTaken(name, set_, id);
}

bool ProfileController::rename(const UUID& id, std::string_view name) {
    const std::string cleaned = ProfileRules::cleanName(name);
    if (cleaned.empty())
        return false;
    const auto at = index(id);
    if (!at || isNameTaken(cleaned, id))
        return false;
    if (set_.profiles[*at].name == cleaned)
        return true;
    set_.profiles[*at].name = cleaned;
    save();
    notify();
    return true;
}

void ProfileController::remove(const UUID& id) {
    const auto at = index(id);
    if (!at || set_.profiles[*at].builtIn)
        return;
    set_.profiles.erase(set_.profiles.begin() + static_cast<std::ptrdiff_t>(*at));
    parts_.hotKeys->unregister(id);
    hotKeyResults_.erase(id);
    if (set_.chosen == id) {
        const Profile* recording = set_.builtIn(BuiltInProfile::recording);
        set_.chosen = recording ? std::optional<UUID>(recording->id) : std::nullopt;
    }
    if (activeID_ == id) {
        activeID_.reset();
        autoSwitchApp_.reset();
        const std::optional<FrontApp> front = parts_.frontApp ? parts_.frontApp() : std::nullopt;
        const auto target =
            ProfileRules::target(front ? std::optional<std::string>(front->bundleID) : std::nullopt, set_);
        if (target) {
            noteRule(front, *target);
            if (switchTo(*target))
                return;
        }
    }
    save();
    notify();
}

std::optional<HotKeyResult> ProfileController::setHotKey(const std::optional<Combo>& combo, const UUID& id) {
    const auto at = index(id);
    if (!at)
        return std::nullopt;
    Profile& profile = set_.profiles[*at];
    if (!combo) {
        parts_.hotKeys->unregister(id);
        hotKeyResults_.erase(id);
        if (!profile.hotKey && !profile.unread.contains("hotKey"))
            return HotKeyResult{HotKeyResult::Kind::cleared, {}};
        profile.hotKey.reset();
        profile.unread.erase("hotKey");
        save();
        notify();
        return HotKeyResult{HotKeyResult::Kind::cleared, {}};
    }
    const HotKeyResult verdict =
        parts_.hotKeys->check(*combo, id, set_, parts_.system ? parts_.system() : nullptr);
    if (verdict.kind != HotKeyResult::Kind::ok)
        return verdict;
    const auto registered = parts_.hotKeys->registered();
    if (profile.hotKey == combo)
        if (auto found = registered.find(id); found != registered.end() && found->second == *combo)
            return verdict;
    const HotKeyResult result = parts_.hotKeys->registerKey(*combo, id, chooser());
    if (result.kind != HotKeyResult::Kind::ok)
        return result;
    set_.profiles[*at].hotKey = combo;
    hotKeyResults_[id] = result;
    save();
    notify();
    return result;
}

std::optional<std::string> ProfileController::setApps(const std::vector<AppCandidate>& apps, const UUID& id) {
    const auto at = index(id);
    if (!at)
        return std::nullopt;
    for (const AppCandidate& app : apps)
        if (auto refusal = ProfileRules::refusal(app.bundleID, app.name, id, set_))
            return refusal;
    std::vector<AppCandidate> reduced;
    for (const AppCandidate& app : apps)
        if (std::ranges::none_of(reduced,
                                 [&](const AppCandidate& kept) { return kept.bundleID == app.bundleID; }))
            reduced.push_back(app);
    if (reduced == set_.profiles[*at].apps)
        return std::nullopt;
    set_.profiles[*at].apps = std::move(reduced);
    save();
    notify();
    if (started_)
        follow(parts_.frontApp ? parts_.frontApp() : std::nullopt);
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> ProfileController::summaries(const UUID& id) const {
    std::vector<std::pair<std::string, std::string>> rows;
    const Profile* profile = set_.profile(id);
    if (!profile)
        return rows;
    const bool live = activeID_ == id;
    const ProfileLook look = live ? ProfileLook(parts_.settings->value()) : profile->look;
    std::string mode;
    for (const StatusMenu::Choice& choice : StatusMenu::modes())
        if (choice.value == rawValue(look.mode))
            mode = choice.title;
    rows.emplace_back(ProfileWords::show, mode);
    std::optional<std::string> theme = parts_.themeName ? parts_.themeName(look.themeID) : std::nullopt;
    rows.emplace_back(ProfileWords::theme, theme ? *theme : std::string(ProfileWords::themeGone));
    std::vector<ProfileWords::SizePreset> presets;
    for (const OverlaySize& size : Coordinator::sizes())
        presets.push_back({size.title, size.unit, size.pillScale});
    rows.emplace_back(ProfileWords::size, ProfileWords::sizeOf(look, presets));
    rows.emplace_back(ProfileWords::pill, ProfileWords::pillLine(look.pill));
    rows.emplace_back(ProfileWords::places, ProfileWords::placesValue);
    for (const auto& section : sections_) {
        std::optional<std::string> summary;
        if (live) {
            summary = section->summary(section->capture());
        } else if (auto found = profile->sections.find(section->key()); found != profile->sections.end()) {
            summary = section->summary(found->second);
        }
        rows.emplace_back(section->title(), summary ? *summary : std::string(ProfileWords::notSavedYet));
    }
    return rows;
}

void ProfileController::removeUnreadable() {
    if (set_.unparsed.empty())
        return;
    set_.unparsed.clear();
    save();
    notify();
}

}  // namespace orvanta

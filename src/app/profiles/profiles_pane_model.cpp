#include "app/profiles/profiles_pane_model.h"

#include <algorithm>

#include "app/settings/frame/settings_copy.h"
#include "app/settings/recorder/shortcut_recorder.h"
#include "app/settings/shortcuts/shortcut_collisions.h"
#include "core/profiles/profile_rules.h"
#include "core/profiles/profiles_copy.h"

namespace orvanta {

std::optional<std::string> profileHotKeyRefusal(const HotKeyResult& result) {
    return PresentationCopy::Shortcuts::refusal(toCheck(result));
}

ProfilesPaneModel::ProfilesPaneModel(Parts parts) : parts_(std::move(parts)) {
    // Every change the controller reports reaches the views; an earlier listener runs first.
    previousChange_ = parts_.controller->onChange;
    parts_.controller->onChange = [previous = previousChange_,
                                   weak = std::weak_ptr<ProfilesPaneModel*>(self_)] {
        if (previous)
            previous();
        if (auto self = weak.lock(); self && *self) {
            (*self)->findListedApps(false);
            (*self)->announce();
        }
    };
    selected_ = parts_.controller->activeID();
    findListedApps(true);
}

ProfilesPaneModel::~ProfilesPaneModel() {
    *self_ = nullptr;
}

int ProfilesPaneModel::observe(std::function<void()> changed) {
    const int token = nextToken_++;
    observers_.emplace(token, std::move(changed));
    return token;
}

void ProfilesPaneModel::forget(int token) {
    observers_.erase(token);
}

void ProfilesPaneModel::announce() {
    // A view may forget itself while it redraws.
    const auto observers = observers_;
    for (const auto& [token, changed] : observers)
        if (changed)
            changed();
}

std::vector<ProfilesPaneModel::Row> ProfilesPaneModel::rows() const {
    const ProfileController& controller = *parts_.controller;
    std::vector<Row> rows;
    for (const Profile& profile : controller.set().profiles) {
        Row row;
        row.id = profile.id;
        row.name = profile.name;
        row.shortcut = profile.hotKey ? ShortcutRecorder::text(
                                            {profile.hotKey->modifiers, profile.hotKey->key}, legends())
                                      : std::string(ProfilesCopy::none);
        std::string apps;
        for (const AppCandidate& app : profile.apps)
            apps += (apps.empty() ? "" : ", ") + app.name;
        row.apps = apps.empty() ? std::string(ProfilesCopy::none) : apps;
        row.isOn = controller.activeID() == profile.id;
        row.isBuiltIn = profile.builtIn.has_value();
        row.shortcutInUse = !profile.hotKey || controller.isHotKeyInUse(profile.id);
        rows.push_back(std::move(row));
    }
    return rows;
}

void ProfilesPaneModel::clearRefusals() {
    nameRefusal_.reset();
    shortcutRefusal_.reset();
    appsRefusal_.reset();
}

void ProfilesPaneModel::select(const std::optional<UUID>& id) {
    if (id == selected_)
        return;
    selected_ = id;
    clearRefusals();
    announce();
}

const Profile* ProfilesPaneModel::selectedProfile() const {
    return selected_ ? parts_.controller->set().profile(*selected_) : nullptr;
}

UUID ProfilesPaneModel::add() {
    const UUID id = parts_.controller->add(ProfileController::newName);
    select(id);
    return id;
}

bool ProfilesPaneModel::canDelete(const UUID& id) const {
    const Profile* profile = parts_.controller->set().profile(id);
    return profile && !profile->builtIn;
}

void ProfilesPaneModel::remove(const UUID& id) {
    if (!canDelete(id))
        return;
    const std::string name = parts_.controller->set().profile(id)->name;
    auto done = [weak = std::weak_ptr<ProfilesPaneModel*>(self_), id](bool yes) {
        auto self = weak.lock();
        if (!yes || !self || !*self)
            return;
        ProfilesPaneModel& model = **self;
        model.parts_.controller->remove(id);
        if (!model.selected_ || *model.selected_ == id ||
            !model.parts_.controller->set().profile(*model.selected_))
            model.select(model.parts_.controller->activeID());
        model.announce();
    };
    QWidget* window = parts_.window ? parts_.window() : nullptr;
    if (parts_.host)
        parts_.host->ask(SettingsQuestion::deleteProfile(name), window, std::move(done));
    else
        done(true);
}

void ProfilesPaneModel::choose(const UUID& id) {
    parts_.controller->choose(id);
}

void ProfilesPaneModel::nameTyped(const UUID& id, const std::string& text) {
    const Profile* profile = parts_.controller->set().profile(id);
    if (profile && profile->name == text) {
        if (typedName_ && typedName_->first == id)
            typedName_.reset();
        return;
    }
    typedName_ = std::pair{id, text};
    if (nameRefusal_ && nameRefusal_->first == id) {
        nameRefusal_.reset();
        announce();
    }
}

std::string ProfilesPaneModel::nameEditEnded(const UUID& id) {
    if (typedName_) {
        const auto [typedID, text] = *typedName_;
        typedName_.reset();
        const std::string cleaned = ProfileRules::cleanName(text);
        std::optional<std::pair<UUID, std::string>> refusal;
        if (!cleaned.empty() && parts_.controller->isNameTaken(cleaned, typedID))
            refusal = std::pair{typedID, cleaned};
        else
            parts_.controller->rename(typedID, text);
        if (refusal != nameRefusal_) {
            nameRefusal_ = refusal;
            announce();
        }
    }
    const Profile* profile = parts_.controller->set().profile(id);
    return profile ? profile->name : std::string();
}

std::optional<std::string> ProfilesPaneModel::nameNote() const {
    if (nameRefusal_ && nameRefusal_->first == selected_)
        return ProfilesCopy::nameTaken(nameRefusal_->second);
    return std::nullopt;
}

void ProfilesPaneModel::recordHotKey(const std::optional<Combo>& combo, const UUID& id) {
    const auto result = parts_.controller->setHotKey(combo, id);
    if (!result)
        return;
    shortcutRefusal_.reset();
    if (combo)
        if (auto sentence = profileHotKeyRefusal(*result))
            shortcutRefusal_ = ShortcutRefusal{id, *combo, *sentence};
    announce();
}

std::optional<Combo> ProfilesPaneModel::shortcutField(const UUID& id) const {
    if (shortcutRefusal_ && shortcutRefusal_->id == id)
        return shortcutRefusal_->combo;
    const Profile* profile = parts_.controller->set().profile(id);
    return profile ? profile->hotKey : std::nullopt;
}

std::optional<std::string> ProfilesPaneModel::shortcutNote() const {
    if (shortcutRefusal_ && shortcutRefusal_->id == selected_) {
        // The hot key the profile had still works: say so, since the field shows the refused one.
        const Profile* profile = selectedProfile();
        if (profile && profile->hotKey && parts_.controller->isHotKeyInUse(profile->id))
            return shortcutRefusal_->sentence + " Your shortcut stays " +
                   ShortcutRecorder::text({profile->hotKey->modifiers, profile->hotKey->key}, legends()) +
                   ".";
        return shortcutRefusal_->sentence;
    }
    // A stored hot key that is not in force tells why.
    if (const Profile* profile = selectedProfile();
        profile && profile->hotKey && !parts_.controller->isHotKeyInUse(profile->id)) {
        const auto& results = parts_.controller->hotKeyResults();
        if (auto found = results.find(profile->id); found != results.end())
            if (auto sentence = profileHotKeyRefusal(found->second))
                return sentence;
        return profileHotKeyRefusal({HotKeyResult::Kind::takenByAnotherApp, {}});
    }
    return std::nullopt;
}

std::optional<std::string> ProfilesPaneModel::shortcutWarning() const {
    if (shortcutNote() || !parts_.menuWarning)
        return std::nullopt;
    const Profile* profile = selectedProfile();
    if (!profile || !profile->hotKey || !parts_.controller->isHotKeyInUse(profile->id))
        return std::nullopt;
    return parts_.menuWarning(*profile->hotKey, OrvantaShortcut::idFor(profile->id));
}

void ProfilesPaneModel::addApp(const AppCandidate& app, const UUID& id) {
    const Profile* profile = parts_.controller->set().profile(id);
    if (!profile)
        return;
    std::vector<AppCandidate> apps = profile->apps;
    apps.push_back(app);
    auto refusal = parts_.controller->setApps(apps, id);
    appsRefusal_ = refusal ? std::optional(std::pair{id, *refusal}) : std::nullopt;
    announce();
}

void ProfilesPaneModel::removeApps(const std::set<std::string>& bundleIDs, const UUID& id) {
    const Profile* profile = parts_.controller->set().profile(id);
    if (!profile)
        return;
    std::vector<AppCandidate> apps = profile->apps;
    std::erase_if(apps, [&](const AppCandidate& app) { return bundleIDs.contains(app.bundleID); });
    parts_.controller->setApps(apps, id);
    appsRefusal_.reset();
    announce();
}

std::optional<std::string> ProfilesPaneModel::appsNote() const {
    if (appsRefusal_ && appsRefusal_->first == selected_)
        return appsRefusal_->second;
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> ProfilesPaneModel::summaries() const {
    return selected_ ? parts_.controller->summaries(*selected_)
                     : std::vector<std::pair<std::string, std::string>>{};
}

std::optional<std::string> ProfilesPaneModel::autoNote() const {
    const ProfileController& controller = *parts_.controller;
    if (!controller.autoSwitchApp() || !controller.activeID() || !controller.set().chosen)
        return std::nullopt;
    const Profile* active = controller.set().profile(*controller.activeID());
    const Profile* chosen = controller.set().profile(*controller.set().chosen);
    if (!active || !chosen)
        return std::nullopt;
    return ProfilesCopy::autoNote(active->name, *controller.autoSwitchApp(), chosen->name);
}

void ProfilesPaneModel::removeUnreadable() {
    const int count = unreadableCount();
    if (count == 0)
        return;
    auto done = [weak = std::weak_ptr<ProfilesPaneModel*>(self_)](bool yes) {
        if (auto self = weak.lock(); yes && self && *self)
            (*self)->parts_.controller->removeUnreadable();
    };
    QWidget* window = parts_.window ? parts_.window() : nullptr;
    if (parts_.host)
        parts_.host->ask(SettingsQuestion::removeUnreadableProfiles(count), window, std::move(done));
}

void ProfilesPaneModel::findListedApps(bool force) {
    std::vector<AppRef> listed;
    std::set<std::string> ids;
    for (const Profile& profile : parts_.controller->set().profiles)
        for (const AppCandidate& app : profile.apps) {
            listed.emplace_back(app);
            ids.insert(app.bundleID);
        }
    if (!force && ids == listedFor_)
        return;
    listedFor_ = std::move(ids);
    ListedApps::Known known;
    if (parts_.apps)
        known = [apps = parts_.apps](const std::string& bundleID) { return apps->app(bundleID, false); };
    listedApps_ = ListedApps::find(listed, known, parts_.locateApp);
}

void ProfilesPaneModel::paneAppeared() {
    if (!selectedProfile())
        selected_ = parts_.controller->activeID();
    clearRefusals();
    findListedApps(true);
    announce();
    // The installed applications are read again; where the listed ones are follows once they are in.
    if (parts_.apps)
        parts_.apps->refresh([weak = std::weak_ptr<ProfilesPaneModel*>(self_)] {
            if (auto self = weak.lock(); self && *self) {
                (*self)->findListedApps(true);
                (*self)->announce();
            }
        });
}

}  // namespace orvanta

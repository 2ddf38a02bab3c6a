#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/menus/status_menu.h"
#include "app/profiles/profile_hot_keys.h"
#include "app/profiles/profile_store.h"
#include "app/shell/settings_store.h"
#include "core/profiles/profile.h"
#include "core/profiles/profile_section.h"
#include "core/shortcuts/front_app.h"

namespace orvanta {

// Owns the person's profiles while the program runs. One profile is chosen (the one picked last, to
// which the program returns when no application rule applies) and one is active (its look is what the
// overlay settings hold). Every switch, whatever road leads to it, first captures the look and the
// sections into the profile being left. Main thread only.
class ProfileController final {
public:
    static constexpr std::string_view newName = "My Profile";

    struct Parts {
        ProfileStore* store = nullptr;
        SettingsStore* settings = nullptr;
        // Brings the board and pill in line with the overlay settings just written.
        std::function<void()> reloadSettings;
        ProfileHotKeys* hotKeys = nullptr;
        std::function<std::optional<FrontApp>()> frontApp;
        // None while the desktop's shortcuts are unknown.
        std::function<const SystemShortcutIndex*()> system;
        // A theme's display name; none when no theme has that id.
        std::function<std::optional<std::string>(const std::string&)> themeName;
        std::function<UUID()> ids = [] { return UUID::random(); };
    };

    explicit ProfileController(Parts parts);
    ~ProfileController();
    ProfileController(const ProfileController&) = delete;
    ProfileController& operator=(const ProfileController&) = delete;

    // Completes or seeds the set, repairs the chosen and active profiles, saves, and follows the front
    // application. Applies no look: the settings already hold the active profile's.
    void start(bool registeringShortcuts);
    // A section with the same key is replaced, and the new one goes to the end.
    void registerSection(std::shared_ptr<ProfileSection> section);
    void choose(const UUID& id);
    void frontAppChanged(const std::optional<FrontApp>& app);
    void registerShortcuts();
    // The stored set changed in the settings file: it is taken as the set, with what the person changed.
    void storedSetChanged();

    const ProfileSet& set() const { return set_; }
    const std::optional<UUID>& activeID() const { return activeID_; }
    const std::optional<std::string>& autoSwitchApp() const { return autoSwitchApp_; }
    const std::unordered_map<UUID, HotKeyResult>& hotKeyResults() const { return hotKeyResults_; }
    bool isStarted() const { return started_; }

    std::vector<ProfileMenuItem> menuItems() const;
    // The hot key and name of every profile with one, registered or not.
    OrvantaShortcutCheck::Taken shortcuts() const;
    std::vector<std::string> profilesUsing(const std::string& themeID) const;
    bool isHotKeyInUse(const UUID& id) const;

    // Editing.
    UUID add(std::string_view name);
    bool rename(const UUID& id, std::string_view name);
    bool isNameTaken(std::string_view name, const UUID& id) const;
    void remove(const UUID& id);
    // None only for an unknown profile.
    std::optional<HotKeyResult> setHotKey(const std::optional<Combo>& combo, const UUID& id);
    // A refusal sentence, or none when the list was taken or nothing was to be done.
    std::optional<std::string> setApps(const std::vector<AppCandidate>& apps, const UUID& id);
    std::vector<std::pair<std::string, std::string>> summaries(const UUID& id) const;
    std::optional<std::string> loadProblem() const { return parts_.store->loadProblem(); }
    int unreadableCount() const { return static_cast<int>(set_.unparsed.size()); }
    void removeUnreadable();

    // Called after every change the status menu or the Profiles pane shows; a second listener chains
    // the one it finds.
    std::function<void()> onChange;

private:
    std::optional<std::size_t> index(const UUID& id) const;
    void captureSections(std::size_t index);
    void completeBuiltIns();
    void follow(const std::optional<FrontApp>& app);
    void noteRule(const std::optional<FrontApp>& app, const UUID& target);
    bool switchTo(const UUID& id);
    void save();
    void notify();
    ProfileHotKeys::Choose chooser();

    Parts parts_;
    std::vector<std::shared_ptr<ProfileSection>> sections_;
    bool started_ = false;
    ProfileSet set_;
    std::optional<UUID> activeID_;
    std::optional<std::string> autoSwitchApp_;
    std::unordered_map<UUID, HotKeyResult> hotKeyResults_;
    std::shared_ptr<ProfileController*> self_ = std::make_shared<ProfileController*>(this);
};

}  // namespace orvanta

#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/profiles/profile_controller.h"
#include "app/settings/frame/settings_host.h"
#include "app/settings/pickers/app_picker_model.h"
#include "app/settings/pickers/listed_apps.h"
#include "app/settings/recorder/shortcut_check.h"
#include "core/legends/legend_set.h"

class QWidget;

namespace orvanta {

// What the Profiles pane shows and does, over the profile controller: the table of profiles, the
// selected one's name, hot key and applications with one refusal note each, and the notes about an
// automatic switch and unreadable profiles. A refusal belongs to one profile and shows only while it is
// selected. Main thread only.
class ProfilesPaneModel final {
public:
    struct Row {
        UUID id;
        std::string name;
        std::string shortcut;  // the keys, or "None"
        std::string apps;      // the names, or "None"
        bool isOn = false;
        bool isBuiltIn = false;
        bool shortcutInUse = true;
        bool operator==(const Row&) const = default;
    };

    struct Parts {
        ProfileController* controller = nullptr;
        SettingsHost* host = nullptr;
        std::function<LegendSet()> legends;
        // The front application's menu item at these keys, for a hot key that was taken.
        std::function<std::optional<std::string>(const Combo&, const std::string& id)> menuWarning;
        // The window questions attach to.
        std::function<QWidget*()> window;
        // The applications the settings know, and where an application's desktop entry lies; either may
        // be absent.
        std::shared_ptr<AppPickerModel> apps;
        ListedApps::Locate locateApp;
    };

    explicit ProfilesPaneModel(Parts parts);
    ~ProfilesPaneModel();
    ProfilesPaneModel(const ProfilesPaneModel&) = delete;
    ProfilesPaneModel& operator=(const ProfilesPaneModel&) = delete;

    int observe(std::function<void()> changed);
    void forget(int token);
    void announce();

    std::vector<Row> rows() const;
    const std::optional<UUID>& selected() const { return selected_; }
    void select(const std::optional<UUID>& id);
    const Profile* selectedProfile() const;

    UUID add();
    bool canDelete(const UUID& id) const;
    // Asks first; a built-in or unknown profile is refused silently.
    void remove(const UUID& id);
    void choose(const UUID& id);

    // A name typed but not applied until editing ends; a taken name is refused with a note and the
    // field springs back to the stored name.
    void nameTyped(const UUID& id, const std::string& text);
    std::string nameEditEnded(const UUID& id);
    std::optional<std::string> nameNote() const;

    // A recording (or, with none, a clearing) of the selected profile's hot key.
    void recordHotKey(const std::optional<Combo>& combo, const UUID& id);
    // What the hot-key field shows: a refused combination while its refusal stands, so that the person
    // sees what was refused, else the stored one.
    std::optional<Combo> shortcutField(const UUID& id) const;
    std::optional<std::string> shortcutNote() const;
    // The front application's menu item at the selected profile's working hot key, asked afresh each time.
    std::optional<std::string> shortcutWarning() const;

    void addApp(const AppCandidate& app, const UUID& id);
    void removeApps(const std::set<std::string>& bundleIDs, const UUID& id);
    std::optional<std::string> appsNote() const;
    // Where a listed application is now: its installed copy, and "Not installed" or "On another drive".
    const AppCandidate* installedApp(const AppRef& ref) const { return listedApps_.installedApp(ref); }
    std::optional<std::string> listNote(const AppRef& ref) const { return listedApps_.note(ref); }

    std::vector<std::pair<std::string, std::string>> summaries() const;
    std::optional<std::string> autoNote() const;
    std::optional<std::string> loadProblem() const { return parts_.controller->loadProblem(); }
    int unreadableCount() const { return parts_.controller->unreadableCount(); }
    void removeUnreadable();

    void paneAppeared();
    LegendSet legends() const { return parts_.legends ? parts_.legends() : LegendSet{}; }

private:
    struct ShortcutRefusal {
        UUID id;
        Combo combo;
        std::string sentence;
    };

    void clearRefusals();
    // Works out where every listed application is; unless forced, only when the set of them changed.
    void findListedApps(bool force);

    Parts parts_;
    std::optional<UUID> selected_;
    std::optional<std::pair<UUID, std::string>> typedName_;
    std::optional<std::pair<UUID, std::string>> nameRefusal_;
    std::optional<ShortcutRefusal> shortcutRefusal_;
    ListedApps listedApps_;
    std::set<std::string> listedFor_;
    std::optional<std::pair<UUID, std::string>> appsRefusal_;
    std::map<int, std::function<void()>> observers_;
    int nextToken_ = 1;
    std::function<void()> previousChange_;
    std::shared_ptr<ProfilesPaneModel*> self_ = std::make_shared<ProfilesPaneModel*>(this);
};

// The sentence for a refused profile hot key, in the words of every other shortcut refusal.
std::optional<std::string> profileHotKeyRefusal(const HotKeyResult& result);

}  // namespace orvanta

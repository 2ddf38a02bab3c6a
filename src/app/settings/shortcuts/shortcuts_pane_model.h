#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/shortcuts/command_hot_keys.h"
#include "app/settings/shortcuts/profile_shortcuts.h"
#include "app/settings/shortcuts/shortcut_collisions.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"

namespace orvanta {

class PresentationPanesModel;

// The model behind the Shortcuts pane: one row per global hot key of the program (the commands,
// Pointer Spotlight, Pause and the profiles), the shortcut each row shows, the judging and writing of a new
// recording at the row's owner, and one note line per row, a refusal or a warning. It owns no hot
// key: the command hot keys, the presentation panes' model and the profiles keep them. Its own state is only
// what the pane shows between recordings: refused attempts, notes and refusal marks, all dropped each time
// the pane is shown. Main thread only.
class ShortcutsPaneModel final {
public:
    struct Group {
        std::string id;
        std::string title;
        std::vector<OrvantaShortcut> rows;
    };

    // The presentation model is optional: without it there are no Pointer Spotlight and Pause rows;
    // without the profiles, no Profiles group.
    ShortcutsPaneModel(CommandHotKeys& hotKeys, AppPreferencesStore& store,
                       const ShortcutCollisions& collisions,
                       std::shared_ptr<PresentationPanesModel> presentation,
                       std::function<LegendSet()> legends, std::function<KeyboardGeometry()> geometry,
                       std::shared_ptr<ProfileShortcuts> profiles = nullptr);
    ~ShortcutsPaneModel();
    ShortcutsPaneModel(const ShortcutsPaneModel&) = delete;
    ShortcutsPaneModel& operator=(const ShortcutsPaneModel&) = delete;

    // Redraw requests: the pane observes; every change announces.
    int observe(std::function<void()> changed);
    void forget(int token);
    void announce();

    // Read afresh from the owners each time.
    std::vector<Group> groups() const;
    std::vector<OrvantaShortcut> all() const;

    // What a row's field shows: a refused attempt, or else the stored combination.
    std::optional<RecordedShortcut> field(const std::string& id) const;
    // Every recording (a shortcut) and every clearing (none) of a row's field.
    ShortcutVerdict record(const std::optional<RecordedShortcut>& shortcut, const std::string& id);
    const std::map<std::string, std::string>& notes() const { return notes_; }
    std::optional<std::string> note(const std::string& id) const;
    bool isRefusal(const std::string& id) const { return refusedRows_.contains(id); }
    // The written keys of the row's hot key in force, if any.
    std::optional<std::string> keysInUse(const std::string& id) const;
    // The keys the pickers offer, each once, in board order.
    std::vector<std::pair<KeyID, std::string>> boardKeys() const;
    LegendSet legends() const { return legends_ ? legends_() : LegendSet{}; }

    bool fnTripleTap() const;
    void setFnTripleTap(bool on);
    void restoreDefaults();
    // The pane came on screen (and once at the end of launch): the rows' state starts again from what
    // the owners report.
    void paneAppeared();

private:
    static OrvantaShortcut command(AppCommand command, const AppPreferences& preferences);
    std::optional<OrvantaShortcut> row(const std::string& id) const;
    void clear(const OrvantaShortcut& row);
    std::optional<std::string> write(const RecordedShortcut& shortcut, const OrvantaShortcut& row);
    ShortcutVerdict refuse(const OrvantaShortcut& row, const RecordedShortcut& shortcut,
                           const std::string& text);
    std::optional<Combo> inUse(const OrvantaShortcut& row) const;
    std::string withStays(std::string text, const OrvantaShortcut& row) const;
    std::string restoreNote(const std::string& holder, AppCommand command) const;
    std::map<AppCommand, std::string> heldDefaults() const;
    void seedRefusals();
    void refusalsChanged();
    // A check with a refusal sentence becomes the row's refused note; one without clears the note.
    void apply(const std::string& id, const ShortcutCheck& check);
    void forgetRow(const std::string& id);

    std::map<std::string, std::string> notes_;
    std::set<std::string> refusedRows_;
    std::map<std::string, RecordedShortcut> attempts_;
    std::function<LegendSet()> legends_;
    CommandHotKeys& hotKeys_;
    AppPreferencesStore& store_;
    const ShortcutCollisions& collisions_;
    std::shared_ptr<PresentationPanesModel> presentation_;
    std::shared_ptr<ProfileShortcuts> profiles_;
    std::function<KeyboardGeometry()> geometry_;
    std::optional<int> presentationChanges_;
    std::map<int, std::function<void()>> observers_;
    int nextToken_ = 1;
    std::shared_ptr<ShortcutsPaneModel*> self_ = std::make_shared<ShortcutsPaneModel*>(this);
};

}  // namespace orvanta

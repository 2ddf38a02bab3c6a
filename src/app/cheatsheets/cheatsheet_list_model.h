#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/combos/combo.h"
#include "core/combos/key_cap_text.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"
#include "core/shortcuts/app_shortcuts.h"
#include "core/shortcuts/front_app.h"
#include "core/shortcuts/system_shortcut.h"

namespace orvanta {

// What the cheatsheet list reads of the shortcut book: the front application's merged shortcuts,
// whether its menus are still being read, the desktop's own shortcuts, and the front application.
class CheatsheetListBook {
public:
    virtual ~CheatsheetListBook() = default;
    virtual AppShortcuts current() const = 0;
    virtual std::optional<FrontApp> frontApp() const = 0;
    virtual bool isReadingMenus() const = 0;
    virtual const SystemShortcutIndex& system() const = 0;
    // The application in front cannot give its menus until it is started with its toolkit's
    // accessibility bridge.
    virtual bool lacksMenuBridge() const { return false; }
};

// The model behind the floating cheatsheet list: the search and its grouped results, the selected row
// and its preview on the board, the free-keys tab and the export state. Main thread only; every text is
// derived again on each read, and `onChange` tells the view after every change.
class CheatsheetListModel final {
public:
    struct Section {
        std::string group;
        std::vector<Shortcut> rows;
        bool operator==(const Section&) const = default;
    };
    struct Collision {
        KeyID key;
        Shortcut shortcut;
        bool operator==(const Collision&) const = default;
    };

    // Every text of the list.
    struct Copy {
        static constexpr std::string_view windowTitle = "Cheatsheet List";
        static constexpr std::string_view searchLabel = "Search shortcuts";
        static constexpr std::string_view shortcutsTab = "Shortcuts";
        static constexpr std::string_view freeKeysTab = "Free keys";
        static constexpr std::string_view exportTitle = "Export";
        static constexpr std::string_view png = "PNG…";
        static constexpr std::string_view pdf = "PDF…";
        static constexpr std::string_view exporting = "Exporting…";
        static constexpr std::string_view freeWith = "Free with";
        static constexpr std::string_view usedBySystem = "Used by Linux";
        static constexpr std::string_view takenNote =
            "Keys in grey are taken by Linux, so the app never sees them.";
        static std::string placeholder(std::string_view app);
        static std::string count(int64_t n);
        static std::string matches(int64_t a, int64_t b);
        static std::string reading(std::string_view app);
        static std::string gtk2Bridge(std::string_view app);
        static std::string none(std::string_view app);
        static std::string noMatch(std::string_view app, std::string_view query);
        static std::string freeHeader(int64_t count, std::string_view app);
        static std::string noFreeKeys(std::string_view set, std::string_view app);
    };

    CheatsheetListModel(const CheatsheetListBook& book, std::function<KeyboardGeometry()> geometry,
                        std::function<LegendSet()> legends,
                        std::function<void(std::optional<Combo>)> preview);

    // Called after every change of what the view shows.
    std::function<void()> onChange;

    // The sets the free-keys tab always offers.
    static const std::vector<KeyModifiers>& freeKeySets();
    // "fn" when the set holds fn, then the names of its members joined by "+": "fn+Ctrl".
    static std::string setTitle(KeyModifiers set);
    // The set as a menu names it: "Shift+Super".
    static std::string setMenuTitle(KeyModifiers set);

    const std::string& query() const { return query_; }
    void setQuery(std::string query);
    bool showFreeKeys() const { return showFreeKeys_; }
    void setShowFreeKeys(bool show);
    KeyModifiers freeKeysSet() const { return freeKeysSet_; }
    // The application's first modifier set that has shortcuts, in the usual order; Super when none has.
    static KeyModifiers firstSet(const AppShortcuts& shortcuts);
    void setFreeKeysSet(KeyModifiers set);
    const std::optional<std::string>& selection() const { return selection_; }
    void setSelection(std::optional<std::string> selection);
    const std::vector<Section>& sections() const { return sections_; }
    const std::vector<Shortcut>& rows() const { return rows_; }
    bool isExporting() const { return isExporting_; }

    AppShortcuts shortcuts() const { return book_.current(); }
    int64_t shortcutsCount() const;
    std::string appName() const;
    bool isReading() const { return book_.isReadingMenus(); }
    std::string countText() const;
    std::string placeholder() const { return Copy::placeholder(appName()); }
    std::optional<std::string> emptyText() const;
    // What a person must do for the application's menus to be read, where its pack is all there is.
    std::optional<std::string> menusNote() const;
    KeyModifiers exportSet() const;
    std::optional<std::string> exportStatus() const;
    // One list of keycaps per step.
    std::vector<std::vector<KeyCapText>> keycaps(const Shortcut& shortcut) const;
    std::string keycapText(const Shortcut& shortcut) const;
    std::string spokenKeys(const Shortcut& shortcut) const;
    void moveSelection(int delta);
    const Shortcut* selected() const;

    // Free keys.
    std::vector<KeyModifiers> freeKeysSets() const;
    std::string freeKeysHeader() const;
    std::vector<std::vector<KeyID>> freeKeyRows() const;
    std::vector<Collision> systemCollisions() const;
    std::optional<std::string> freeKeysEmptyText() const;
    KeyCapText glyph(KeyID key) const;

    // For the panel and the controller.
    bool escapePressed();
    void panelBecameKey();
    void panelResignedKey();
    void previewEnded();
    void close();
    void reopen();
    void shortcutsChanged();
    void exportStarted();
    void exportFinished();

private:
    void refilter();
    void updatePreview();
    void changed();
    bool isSearching() const;
    FreeKeys freeKeys() const;

    const CheatsheetListBook& book_;
    std::function<KeyboardGeometry()> geometry_;
    std::function<LegendSet()> legends_;
    std::function<void(std::optional<Combo>)> preview_;

    std::string query_;
    bool showFreeKeys_ = false;
    KeyModifiers freeKeysSet_ = KeyModifiers::command;
    std::optional<std::string> selection_;
    std::vector<Section> sections_;
    std::vector<Shortcut> rows_;
    std::optional<std::string> bundleID_;
    bool isActive_ = true;
    std::optional<Combo> previewed_;
    bool resting_ = false;
    bool isExporting_ = false;
    int64_t exports_ = 0;
};

}  // namespace orvanta

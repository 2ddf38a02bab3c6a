#pragma once
#include <array>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/pickers/sheet_editor_book.h"
#include "app/settings/recorder/shortcut_check.h"
#include "core/combos/key_cap_text.h"
#include "core/legends/legend_set.h"
#include "core/settings/app_candidate.h"

namespace orvanta {

// The model behind the sheet editor: for one application at a time, every shortcut the book merges
// for it, visible and hidden, as table rows, and the person's edits of that application's sheet. Every
// edit reads the sheet afresh, changes it, writes it whole through the book and reloads the rows. The
// sheet names shortcuts by key text, never by row id; two key texts are the same keys when they resolve
// to the same combinations on the current layout. Main thread only.
class SheetEditorModel final {
public:
    struct Row {
        std::string id;  // the shortcut's id: its keys and source, unchanged by renaming or hiding
        std::vector<KeyCapText> keycaps;
        std::string name;      // after the person's rename
        std::string original;  // before any rename
        std::string source;
        bool isHidden = false;
        bool isAdded = false;

        std::string keysText() const;
        bool operator==(const Row&) const = default;
    };

    enum class AddVerdict { replaces, systemTakesIt, added, invalid };
    struct AddResult {
        AddVerdict verdict;
        std::string name;  // what is replaced or what the desktop uses the keys for
        bool operator==(const AddResult&) const = default;
    };

    struct ImportOutcome {
        enum class Kind { otherApp, applied, notASheet, couldNotSave };
        Kind kind;
        std::string name;      // otherApp: the application the sheet states
        std::string bundleID;  // otherApp
        bool operator==(const ImportOutcome&) const = default;
    };

    // The source titles by ShortcutSource order.
    static const std::array<std::string_view, 5>& sourceTitles();
    static bool canRecord(KeyID key);

    SheetEditorModel(SheetEditorBook& book, AppCandidate app, std::function<LegendSet()> legends,
                     std::function<bool(const std::string&)> isRunning);

    const std::vector<Row>& rows() const { return rows_; }
    const AppCandidate& app() const { return app_; }
    void select(const AppCandidate& app);
    void reload();

    // The group choices for an added shortcut: "Added" first, then the book's groups.
    std::vector<std::string> groups() const;
    std::optional<std::string> problemNote() const;
    std::optional<std::string> keybindingsNote() const;
    std::optional<std::string> menusNote() const;
    std::optional<std::string> emptyText() const;
    bool canReset() const;

    void rename(const std::string& id, std::string_view typed);
    void setHidden(const std::string& id, bool hidden);
    AddResult check(const RecordedShortcut& recorded) const;
    std::optional<std::string> note(const RecordedShortcut& recorded) const;
    AddResult add(const RecordedShortcut& recorded, std::string_view name, std::string_view group);
    void removeAdded(const std::string& id);
    ImportOutcome importSheet(const SheetOverrides& sheet);
    ImportOutcome importSheet(const std::filesystem::path& file);
    std::expected<void, SheetBookError> applyImported(const SheetOverrides& sheet,
                                                      const std::optional<std::string>& appName);
    std::expected<void, SheetBookError> applyImported(const std::filesystem::path& file,
                                                      const std::optional<std::string>& appName);
    std::expected<void, SheetBookError> exportSheet(const std::filesystem::path& file) const;
    std::expected<void, SheetBookError> resetApp();

    // Called when writing the sheet fails during an edit of a row.
    std::function<void()> onSaveFailed;
    // Every change of the rows or the application.
    std::function<void()> onChange;

    // A typed name or group as the sheet keeps it: trimmed, cut to 120 characters, trimmed again.
    static std::string cleaned(std::string_view typed);

private:
    Row row(const Shortcut& shortcut, bool hidden);
    SheetOverrides currentSheet() const;
    std::optional<KeySignature> signature(const Combo& combo) const;
    std::optional<std::string> keyText(const std::vector<Combo>& steps) const;
    std::optional<std::vector<Combo>> resolvedSteps(const std::vector<KeySignature>& keys) const;
    std::optional<std::vector<Combo>> denoted(std::string_view keyText) const;
    const Shortcut* existing(const Combo& combo) const;
    void save(const SheetOverrides& sheet);
    std::expected<void, SheetBookError> apply(const SheetOverrides& imported,
                                              const std::optional<std::string>& appName);
    void changed();

    SheetEditorBook& book_;
    AppCandidate app_;
    std::function<LegendSet()> legends_;
    std::function<bool(const std::string&)> isRunning_;
    EditorShortcuts shortcuts_;
    std::map<std::string, Shortcut> entries_;
    std::vector<Row> rows_;
};

}  // namespace orvanta

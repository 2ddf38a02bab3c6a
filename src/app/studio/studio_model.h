#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/studio/installed_fonts.h"
#include "app/studio/library_thumbnails.h"
#include "app/studio/studio_copy.h"
#include "app/studio/studio_host.h"
#include "app/studio/theme_library.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"
#include "core/studio/legibility.h"
#include "core/studio/studio_draft.h"
#include "core/studio/studio_tray.h"
#include "core/studio/theme_history.h"
#include "core/studio/uniform_random.h"
#include "system/scheduling/one_shot_scheduler.h"

class QWidget;

namespace orvanta {

// One line of the Studio's column of theme-file notices.
struct StudioFileNotice {
    enum class Kind : std::uint8_t { failedSave, folderUnreadable, couldNotOpen, keptCopy, keptAside };
    Kind kind = Kind::failedSave;
    std::string text;
    // The file or folder the line's reveal button shows; none hides the button.
    std::optional<std::filesystem::path> reveal;
    bool closable = false;

    // Its identity in lists and among closed notices: the kind's raw value, "|", the text.
    std::string id() const;
    bool operator==(const StudioFileNotice&) const = default;
};
std::string_view rawValue(StudioFileNotice::Kind kind);
std::optional<StudioFileNotice::Kind> studioFileNoticeKindFromRawValue(std::string_view text);

// A save into the library that failed, shown as a notice that cannot be closed.
struct FailedSave {
    std::string id;
    std::string name;
    std::optional<ThemeStoreError> error;
    bool operator==(const FailedSave&) const = default;
};

// What the Theme Studio's model is built with, once, by the application wiring.
struct StudioModelParts {
    std::shared_ptr<ThemeLibrary> library;
    // Makes a theme the one the overlay shows.
    std::function<void(const std::string& id)> apply;
    // The id of the theme the overlay shows now.
    std::function<std::string()> themeOnShow;
    std::function<KeyboardGeometry()> geometry;
    std::function<LegendSet()> legends;
    // The names of the profiles whose look uses a theme.
    std::function<std::vector<std::string>(const std::string& id)> profilesUsing;
    // The autosave timer and the window services; both outlive the model.
    OneShotScheduler* autosave = nullptr;
    StudioHost* host = nullptr;
    std::shared_ptr<LibraryThumbnails> thumbnails;
    std::shared_ptr<InstalledFonts> fonts;
    // How a font family is looked up; by default the font database.
    std::function<bool(const std::string& family)> familyInstalled;
    // The dice of Surprise; by default the system's generator.
    std::shared_ptr<UniformRandom> random;
};

// The editing model behind the Theme Studio window: one draft theme with the session's undo history,
// autosave into the theme library, the stage selection, the tray and the notices. It knows no views:
// the window calls its operations and redraws from its published state whenever `revision` rises or
// `onChange` is called. Main thread only. Made with make(): the library's callbacks and the autosave hold
// the model weakly.
class StudioModel final : public std::enable_shared_from_this<StudioModel> {
public:
    static constexpr double autosaveDelay = 0.5;
    static constexpr int historyLimit = 100;

    static std::shared_ptr<StudioModel> make(StudioModelParts parts);
    explicit StudioModel(StudioModelParts parts);

    // ---- Published state ----
    // The draft being edited; the first read starts the first session silently.
    const StudioDraft& draft();
    // The draft built into a theme, made at most once per change.
    const Theme& theme();
    int revision() const { return revision_; }
    StudioPreview preview() const { return preview_; }
    void setPreview(StudioPreview preview);
    StudioBackground background() const { return background_; }
    void setBackground(StudioBackground background);
    const std::optional<std::string>& startFromFamily() const { return startFromFamily_; }
    void setStartFromFamily(std::optional<std::string> family);
    const std::optional<StudioSelection>& selection() const { return selection_; }
    StudioTab tab() const { return tab_; }
    void setTab(StudioTab tab) { tab_ = tab; }
    bool canUndo();
    bool canRedo();
    // The id the library column marks: the draft's own once the library holds it, else its base's.
    std::string selectedLibraryID();
    std::vector<Theme> startFromThemes() const;
    bool needsSave();
    const std::vector<LegibilityWarning>& warnings();
    struct StatusLine {
        std::string text;
        bool warns = false;
        bool operator==(const StatusLine&) const = default;
    };
    StatusLine statusLine();
    bool isInUse();
    // The title of the toolbar's use button: "Use Theme", or "In Use" while the draft is in use as saved.
    std::string useTitle();
    std::vector<StudioFileNotice> notices();
    std::optional<std::string> notice();
    bool isInstalled(const std::string& family);
    std::optional<std::string> fontNote();
    const std::optional<FailedSave>& failedSave() const { return failedSave_; }
    const std::optional<std::string>& lastSavedID() const { return lastSavedID_; }
    const std::set<std::string>& sessionIDs() const { return sessionIDs_; }
    const std::optional<ThemeHistory<StudioDraft>>& storedHistory() const { return storedHistory_; }
    const std::optional<TraySlider>& sliding() const { return sliding_; }
    const std::optional<KeyColourPart>& colourDrag() const { return colourDrag_; }
    const std::optional<TrayWell>& trayWellDrag() const { return trayWellDrag_; }
    ThemeLibrary& library() const { return *library_; }
    LibraryThumbnails& thumbnails() const { return *thumbnails_; }
    InstalledFonts& fonts() const { return *fonts_; }
    KeyboardGeometry geometry() const { return geometry_(); }
    LegendSet legends() const { return legends_(); }

    // ---- Set by the window controller and the wiring ----
    std::function<void()> onChange;
    std::function<void()> onClosed;
    std::function<void()> willSwitchDraft;
    std::function<void(const std::optional<std::string>&)> onSoundPicked;
    QWidget* window = nullptr;
    bool isOpen = false;
    bool acceptsColourTicks = true;

    // ---- Sessions ----
    // The draft a session opens on the theme with this id: an own theme in place, else a new copy.
    static StudioDraft draftOnShow(const std::string& onShow, const ThemeLibrary& library);
    void openOnThemeOnShow();
    void open(const Theme& mine);
    void start(const Theme& from);
    void requestThumbnails();
    // The overlay took another theme (from a menu, a profile, automation or a deletion).
    void themeOnShowChanged();

    // ---- History and saving ----
    void undo();
    void redo();
    void endGesture();
    // Runs a pending autosave now.
    void flush();
    // The window is closing: the typed name is taken, colour ticks stop, the selection and any gesture
    // end, the draft is saved whenever it needs saving, and the keyboard goes back.
    void windowWillClose();
    // The program is quitting: the typed name is taken when the window is open, any autosave is
    // cancelled and the draft is saved whenever it needs saving.
    void applicationWillQuit();
    void saveNow();

    // ---- The edit path ----
    void change(const std::function<void(StudioDraft&)>& mutation);
    void beginGesture();
    void changeDuringGesture(const std::function<void(StudioDraft&)>& mutation);
    void rename(const std::string& name);
    void surprise();
    void useTheme();
    void exportTheme();
    void importTheme();
    void deleteMine(const std::string& id);
    void close(const StudioFileNotice& notice);
    void reveal(const StudioFileNotice& notice);
    void tell(const StudioNotice& notice);

    // ---- Selection and per-key colours ----
    static std::string keyTitle(KeyID key, const KeyboardGeometry& geometry, const LegendSet& legends);
    static void paint(StudioDraft& draft, const std::vector<KeyID>& keys, const ThemeColor& colour,
                      KeyColourPart part);
    void select(KeyID key);
    void select(KeyGroup group);
    void clearSelection();
    void boardChanged();
    void setCapColour(const ThemeColor& colour);
    void setLegendColour(const ThemeColor& colour);
    void dragColour(const ThemeColor& colour, KeyColourPart part);
    void endColourDrag();
    void resetSelectionToTheme();

    // ---- The tray ----
    bool isChosen(const TrayTile& tile);
    void pick(const TrayTile& tile);
    FontChoice chosenFont();
    std::optional<CaseChoice> chosenCase();
    std::vector<std::string> notes(StudioTab tab);
    std::string soundNote() const;
    double value(TraySlider slider);
    void beginSlide(TraySlider slider);
    void slide(TraySlider slider, double value);
    void endSlide();
    ThemeColor colour(TrayWell well);
    void dragColour(const ThemeColor& colour, TrayWell well);

private:
    // The session's history, made on the current draft when none is stored yet.
    ThemeHistory<StudioDraft>& history();
    void startSession(StudioDraft draft);
    void landed();
    void announce();
    void saveFailed(const std::string& id, const std::string& name);
    void setSelection(std::optional<StudioSelection> selection);
    void endRunningColourDrag();
    void flushPending();
    void saveWhenNeeded();
    void switchTo(StudioDraft next);
    std::vector<KeyID> paintedKeys() const;
    void setKeyColour(const ThemeColor& colour, KeyColourPart part);
    void chainLibrary();

    std::shared_ptr<ThemeLibrary> library_;
    std::function<void(const std::string&)> apply_;
    std::function<std::string()> themeOnShow_;
    std::function<KeyboardGeometry()> geometry_;
    std::function<LegendSet()> legends_;
    std::function<std::vector<std::string>(const std::string&)> profilesUsing_;
    OneShotScheduler& autosave_;
    StudioHost& host_;
    std::shared_ptr<LibraryThumbnails> thumbnails_;
    std::shared_ptr<InstalledFonts> fonts_;
    std::function<bool(const std::string&)> familyInstalled_;
    std::shared_ptr<UniformRandom> random_;

    std::optional<StudioDraft> current_;
    StudioPreview preview_ = StudioPreview::both;
    StudioBackground background_ = StudioBackground::desktop;
    std::optional<std::string> startFromFamily_;
    int revision_ = 0;
    std::optional<StudioSelection> selection_;
    StudioTab tab_ = StudioTab::caps;
    std::optional<ThemeHistory<StudioDraft>> storedHistory_;
    std::optional<Theme> built_;
    std::optional<std::vector<LegibilityWarning>> builtWarnings_;
    std::optional<FailedSave> failedSave_;
    std::set<std::string> closedNotices_;
    std::optional<std::string> lastSavedID_;
    std::set<std::string> sessionIDs_;
    std::optional<KeyColourPart> colourDrag_;
    std::optional<TraySlider> sliding_;
    std::optional<TrayWell> trayWellDrag_;
    std::map<std::string, bool> installedFamilies_;
};

}  // namespace orvanta

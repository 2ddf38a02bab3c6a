#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/studio/key_group.h"
#include "core/studio/studio_tray.h"
#include "core/theme/theme_color.h"

namespace orvanta {

struct KeptCopy;

// A theme-file problem told in an alert.
struct StudioNotice {
    enum class Kind : std::uint8_t { couldNotSave, couldNotExport, couldNotDelete, notATheme, tooLarge };
    Kind kind = Kind::notATheme;
    // The theme's name (couldNotSave, couldNotDelete) or the file's name (couldNotExport).
    std::string text;

    static StudioNotice couldNotSave(std::string name) { return {Kind::couldNotSave, std::move(name)}; }
    static StudioNotice couldNotExport(std::string file) { return {Kind::couldNotExport, std::move(file)}; }
    static StudioNotice couldNotDelete(std::string name) { return {Kind::couldNotDelete, std::move(name)}; }
    static StudioNotice notATheme() { return {Kind::notATheme, {}}; }
    static StudioNotice tooLarge() { return {Kind::tooLarge, {}}; }
    bool operator==(const StudioNotice&) const = default;
};

// What the Studio asks before it does something that cannot be taken back in the Studio.
struct StudioQuestion {
    // Delete the own theme of that name; `usedBy` names the profiles whose look uses it, `onShow` tells
    // that the overlay shows it now.
    struct DeleteTheme {
        std::string name;
        std::vector<std::string> usedBy;
        bool onShow = false;
        bool operator==(const DeleteTheme&) const = default;
    };
    DeleteTheme deleteTheme;

    static StudioQuestion deleting(std::string name, std::vector<std::string> usedBy, bool onShow) {
        return {DeleteTheme{std::move(name), std::move(usedBy), onShow}};
    }
    bool operator==(const StudioQuestion&) const = default;
};

// Every control of the Studio that has words.
struct StudioControl {
    enum class Plain : std::uint8_t {
        name,
        preview,
        undo,
        redo,
        surprise,
        exportTheme,
        useTheme,
        addTheme,
        family,
        stage,
        showInFileManager,
        closeNotice,
        resetToTheme,
        done,
        fontSearch
    };
    struct MineThumbnail {
        std::string name;
        bool operator==(const MineThumbnail&) const = default;
    };
    struct BuiltInThumbnail {
        std::string name;
        bool operator==(const BuiltInThumbnail&) const = default;
    };
    struct KeycapSwatch {
        std::string name;
        bool operator==(const KeycapSwatch&) const = default;
    };
    struct LegendSwatch {
        std::string name;
        bool operator==(const LegendSwatch&) const = default;
    };
    std::variant<MineThumbnail, BuiltInThumbnail, StudioBackground, KeyGroup, KeycapSwatch, LegendSwatch,
                 KeyColourPart, StudioTab, TrayTile, TraySlider, TrayWell, Plain>
        value;
    bool operator==(const StudioControl&) const = default;
};

// Every word the Theme Studio shows or speaks. Texts that name the product insert Brand::name when built.
namespace StudioCopy {

struct Words {
    std::string label;
    std::string hint;
    bool operator==(const Words&) const = default;
};
struct Notice {
    std::string message;
    std::string info;
    bool operator==(const Notice&) const = default;
};
struct Question {
    std::string message;
    std::string info;
    std::string confirm;
    std::string cancel;
    bool operator==(const Question&) const = default;
};

Words words(const StudioControl& control);
std::string tooltip(const StudioControl& control);
std::string tileTitle(const TrayTile& tile);
std::vector<std::string> groups(StudioTab tab);
std::string previewTitle(StudioPreview preview);
std::string title(StudioTab tab);
std::string title(TraySlider slider);
std::string title(TrayWell well);
std::string wellLabel(TrayWell well, const ThemeColor& colour);
// "glass" for a colour that is not opaque, else its hex form.
std::string wellValue(const ThemeColor& colour);
std::string spokenValue(long long value, TraySlider slider);
std::string keyTitle(std::string_view name);
std::string keyCount(long long count);
// The title of a built-in face's font tile: "System", "Rounded"...
std::string faceTitle(LegendFont font);

Notice notice(const StudioNotice& notice);
Question question(const StudioQuestion& question);
std::string couldNotSave(std::string_view name);
std::string tooLargeToSave(std::string_view name);
const std::string& folderUnreadable();
std::string couldNotOpen(const std::vector<std::string>& files);
std::string keptCopies(const std::vector<KeptCopy>& copies);
std::string keptAside(const std::vector<std::string>& files);
std::string statusWarning(std::string_view first, long long more);
std::string statusWarningSpoken(std::string_view text);
std::string fontNote(std::string_view family, std::string_view showing);
std::string noFontMatches(std::string_view query);
// Names joined for a sentence: "A", "A and B", "A, B and C".
std::string list(const std::vector<std::string>& names);

// Fixed words.
inline constexpr std::string_view windowTitle = "Theme Studio";
inline constexpr std::string_view keyboard = "Keyboard";
inline constexpr std::string_view pill = "Pill";
inline constexpr std::string_view both = "Both";
inline constexpr std::string_view useTheme = "Use Theme";
inline constexpr std::string_view inUse = "In Use";
inline constexpr std::string_view untitled = "Untitled";
inline constexpr std::string_view mine = "Mine";
inline constexpr std::string_view startFrom = "Start from";
inline constexpr std::string_view importThemeFile = "Import Theme File\u2026";
inline constexpr std::string_view mineEmpty = "Themes you make show here. Pick a look below to start one.";
inline constexpr std::string_view allFamilies = "All";
inline constexpr std::string_view deleteTheme = "Delete\u2026";
inline constexpr std::string_view stageHint = "Click a key to give it its own colour. Type to test.";
inline constexpr std::string_view stageHintPill = "Type to test.";
inline constexpr std::string_view stageKeyHint = "Opens the colours for this key.";
inline constexpr std::string_view previewOn = "Preview on";
inline constexpr std::string_view colourAGroup = "Colour a group";
inline constexpr std::string_view keycap = "Keycap";
inline constexpr std::string_view legend = "Legend";
inline constexpr std::string_view customColour = "Custom colour";
inline constexpr std::string_view resetToTheme = "Reset to theme";
inline constexpr std::string_view done = "Done";
inline constexpr std::string_view spaceBar = "Space bar";
inline constexpr std::string_view touchID = "Power key";
inline constexpr std::string_view off = "Off";
inline constexpr std::string_view otherFont = "Other\u2026";
inline constexpr std::string_view points = "pt";
inline constexpr std::string_view milliseconds = "ms";
inline constexpr std::string_view glass = "glass";
inline constexpr std::string_view searchFonts = "Search fonts";
inline constexpr std::string_view fontRowHint = "Draws the legends in this font.";
inline constexpr std::string_view showInFileManager = "Show in File Manager";
inline constexpr std::string_view readingFonts =
    "Reading the fonts on this computer. They show here in a moment.";
inline constexpr std::string_view fadeNote =
    "Long fades leave a trail across the board, nice for slow tutorials.";
inline constexpr std::string_view waveNote = "Wave spreads to neighbouring keys on every press.";
inline constexpr std::string_view pillNote =
    "The pill follows your legend font when it is Mono or Pixel. Chip colours come from the style.";
inline constexpr std::string_view soundNoteWithPreview =
    "Picking a sound plays it as you type while Theme Studio is open. Every theme can carry its own sound.";
const std::string& soundNote();

}  // namespace StudioCopy
}  // namespace orvanta

#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvanta {

// What a pane tells the person after something failed; nothing comes back.
struct SettingsNotice {
    struct CouldNotSave {
        std::string app;
        bool operator==(const CouldNotSave&) const = default;
    };
    struct CouldNotExport {
        std::string file;
        bool operator==(const CouldNotExport&) const = default;
    };
    struct CouldNotDeleteLayer {
        std::string name;
        bool operator==(const CouldNotDeleteLayer&) const = default;
    };
    struct CouldNotReset {
        std::string app;
        bool operator==(const CouldNotReset&) const = default;
    };
    struct NotASheet {
        bool operator==(const NotASheet&) const = default;
    };
    struct NotALayerFile {
        bool operator==(const NotALayerFile&) const = default;
    };
    std::variant<CouldNotSave, CouldNotExport, CouldNotDeleteLayer, CouldNotReset, NotASheet, NotALayerFile>
        value;

    static SettingsNotice couldNotSave(std::string app) { return {CouldNotSave{std::move(app)}}; }
    static SettingsNotice couldNotExport(std::string file) { return {CouldNotExport{std::move(file)}}; }
    static SettingsNotice couldNotDeleteLayer(std::string name) {
        return {CouldNotDeleteLayer{std::move(name)}};
    }
    static SettingsNotice couldNotReset(std::string app) { return {CouldNotReset{std::move(app)}}; }
    static SettingsNotice notASheet() { return {NotASheet{}}; }
    static SettingsNotice notALayerFile() { return {NotALayerFile{}}; }
    bool operator==(const SettingsNotice&) const = default;
};

// A yes-or-no question a pane asks before it does something.
struct SettingsQuestion {
    struct Reset {
        std::string app;
        bool operator==(const Reset&) const = default;
    };
    struct ApplyOtherApp {
        std::string name;
        bool operator==(const ApplyOtherApp&) const = default;
    };
    struct DeleteLayer {
        std::string name;
        std::string trashFileName;  // the name the layer's file has in the Trash
        bool operator==(const DeleteLayer&) const = default;
    };
    struct DeleteProfile {
        std::string name;
        bool operator==(const DeleteProfile&) const = default;
    };
    struct RemoveUnreadableProfiles {
        int count = 0;
        bool operator==(const RemoveUnreadableProfiles&) const = default;
    };
    std::variant<Reset, ApplyOtherApp, DeleteLayer, DeleteProfile, RemoveUnreadableProfiles> value;

    static SettingsQuestion reset(std::string app) { return {Reset{std::move(app)}}; }
    static SettingsQuestion applyOtherApp(std::string name) { return {ApplyOtherApp{std::move(name)}}; }
    static SettingsQuestion deleteLayer(std::string name, std::string trashFileName) {
        return {DeleteLayer{std::move(name), std::move(trashFileName)}};
    }
    static SettingsQuestion deleteProfile(std::string name) { return {DeleteProfile{std::move(name)}}; }
    static SettingsQuestion removeUnreadableProfiles(int count) { return {RemoveUnreadableProfiles{count}}; }
    // Every question but applying another application's sheet undoes something the person made.
    bool isDestructive() const { return !std::holds_alternative<ApplyOtherApp>(value); }
    bool operator==(const SettingsQuestion&) const = default;
};

// Every word the settings window's frame, the Pill pane, the Cheatsheets pane and the sheet editor show.
namespace SettingsCopy {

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

Notice notice(const SettingsNotice& notice);
Question question(const SettingsQuestion& question);

// "1 second", "0.5 seconds", "2 seconds": whole numbers without a decimal point, others in their
// shortest form that reads back as the same number.
std::string seconds(double value);
std::string keypad(std::string_view key);
std::string fillPreview(std::string_view fill);
std::string openOnce(std::string_view app);
std::string switchOnce(std::string_view app);
std::string unreadableSheet(std::string_view app);
std::string cantRead(std::string_view file);
std::string resetButton(std::string_view app);
std::string addTitle(std::string_view app);
std::string replaces(std::string_view name, std::string_view source);
std::string systemTakes(std::string_view what, std::string_view app);

// The settings window's own title; window managers show it in their lists.
inline constexpr std::string_view windowTitle = "Settings";

inline constexpr std::string_view show = "Show";
inline constexpr std::string_view chips = "Chips";
inline constexpr std::string_view fadeAfter = "Fade after";
inline constexpr std::string_view size = "Size";
inline constexpr std::string_view preview = "Preview";
inline constexpr std::string_view pillStyleNote = "The pill's style comes from the theme.";
inline constexpr std::string_view everything = "Everything";
inline constexpr std::string_view shortcutsOnly = "Shortcuts only";
inline constexpr std::string_view shortcutsAndSpecialKeys = "Shortcuts and special keys";
inline constexpr std::string_view showAfterHolding = "Show after holding";
inline constexpr std::string_view otherKeys = "Other keys";
// Alt types nothing on X11 and always shows its shortcuts; the choice is AltGr's, the key of level three.
inline constexpr std::string_view holdingOptionShows = "Holding AltGr shows";
inline constexpr std::string_view visible = "Visible";
inline constexpr std::string_view dimmed = "Dimmed";
inline constexpr std::string_view blank = "Blank";
inline constexpr std::string_view characters = "Characters";
inline constexpr std::string_view shortcuts = "Alt shortcuts";
inline constexpr std::string_view cheatsheetsHint =
    "Hold Ctrl in any app to see its shortcuts on the keyboard. Other keys are the keys with no shortcut.";
inline constexpr std::string_view editCheatsheet = "Edit a cheatsheet";
inline constexpr std::string_view app = "App";
inline constexpr std::string_view chooseApp = "Choose an app";
inline constexpr std::string_view editorFooter = "Double-click a name to rename it. Changes apply at once.";
inline constexpr std::string_view keysColumn = "Keys";
inline constexpr std::string_view nameColumn = "Name";
inline constexpr std::string_view sourceColumn = "Source";
inline constexpr std::string_view hiddenColumn = "Hidden";
inline constexpr std::string_view emptySheet = "No shortcuts yet. Click + to add one.";
inline constexpr std::string_view addHelp = "Add a shortcut";
inline constexpr std::string_view removeHelp = "Remove the selected shortcut you added";
inline constexpr std::string_view importButton = "Import…";
inline constexpr std::string_view exportButton = "Export…";
inline constexpr std::string_view shortcut = "Shortcut";
inline constexpr std::string_view pickInstead = "Pick instead";
inline constexpr std::string_view hold = "Hold";
inline constexpr std::string_view key = "Key";
inline constexpr std::string_view noKey = "None";
inline constexpr std::string_view name = "Name";
inline constexpr std::string_view namePlaceholder = "What it does";
inline constexpr std::string_view group = "Group";
inline constexpr std::string_view add = "Add";
inline constexpr std::string_view cancel = "Cancel";
inline constexpr std::string_view pickHelp = "Hold these with the key";
inline constexpr std::string_view notAShortcut = "Pick a key other than a modifier.";

// Every text above for one application name, in a fixed order with fixed sample inputs (71 texts).
std::vector<std::string> all(std::string_view app);

}  // namespace SettingsCopy
}  // namespace orvanta

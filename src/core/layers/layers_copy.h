#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/faces/cheatsheet_settings.h"
#include "core/layers/layer_trigger.h"

namespace orvanta {

// The texts of the Layers pane and the sentences the layer editing model builds for it.
namespace LayersCopy {

struct ModifierRow {
    std::string_view title;  // the key as PC keyboards print it
    TriggerModifier modifier;
};
struct SideChoice {
    std::string_view title;
    std::optional<TriggerPart::Side> side;
};
struct FillChoice {
    std::string_view title;
    std::optional<FillMode> fill;
};

const std::vector<ModifierRow>& modifierRows();
const std::vector<SideChoice>& sideChoices();
const std::vector<FillChoice>& fillChoices();

// Layer list, list bar and table.
inline constexpr std::string_view listHeader = "Layers";
inline constexpr std::string_view emptyList =
    "No layers yet. Add the Apps layer to switch apps with right Super, or make your own.";
inline constexpr std::string_view addAppsLayer = "Add Apps Layer";
inline constexpr std::string_view newLayer = "New Layer";
inline constexpr std::string_view appsLayer = "Apps Layer";
inline constexpr std::string_view addHelp = "Add a layer";
inline constexpr std::string_view removeHelp = "Delete the selected layer";
inline constexpr std::string_view importButton = "Import…";
inline constexpr std::string_view exportButton = "Export…";
inline constexpr std::string_view exportAll = "Export All Layers…";
inline constexpr std::string_view listFooter =
    "Hold a layer's trigger, then press one of its keys. Changes apply at once.";
inline constexpr std::string_view pickALayer =
    "Pick a layer, or add one with +. The Apps layer puts your favourite apps on right Super and a letter.";
inline constexpr std::string_view onColumn = "On";
inline constexpr std::string_view nameColumn = "Name";
inline constexpr std::string_view triggerColumn = "Trigger";
inline constexpr std::string_view scopeColumn = "Works in";
inline constexpr std::string_view allApps = "All apps";

// Layer settings and trigger rows.
inline constexpr std::string_view layerHeader = "Layer";
inline constexpr std::string_view name = "Name";
inline constexpr std::string_view worksIn = "Works in";
inline constexpr std::string_view holdDelay = "Hold delay";
inline constexpr std::string_view instant = "Instant";
inline constexpr std::string_view trigger = "Trigger";
inline constexpr std::string_view fn = "fn";
inline constexpr std::string_view hyper = "Hyper";
inline constexpr std::string_view hyperHelp = "Hold Ctrl+Alt+Shift+Super together";

// Trigger refusals.
inline constexpr std::string_view catchesTyping =
    "This would catch normal typing. Add Super or Ctrl, or use a right-side key.";
inline constexpr std::string_view emptyTrigger = "Pick at least one key to hold.";

// Keys, key chooser and mini board.
inline constexpr std::string_view keysHeader = "Keys";
inline constexpr std::string_view boardHint =
    "Click a key on the board, or pick one under Key, to give it an action.";
inline constexpr std::string_view otherKeys = "Other keys";
inline constexpr std::string_view useCheatsheetSetting = "Use the Cheatsheets setting";
inline constexpr std::string_view refreshApps = "Refresh Apps";
inline constexpr std::string_view refreshHelp =
    "Put your favourite apps and the running apps on their letters again";
inline constexpr std::string_view key = "Key";
inline constexpr std::string_view chooseKey = "Choose a key";
inline constexpr std::string_view noAction = "no action";
inline constexpr std::string_view mediaKey =
    "Media keys change brightness and volume. Pick another key, or turn on Use F1, F2, etc. as standard "
    "function keys.";

// Key inspector and its pickers.
inline constexpr std::string_view action = "Action";
inline constexpr std::string_view none = "None";
inline constexpr std::string_view pickApp = "Pick the app this key opens.";
inline constexpr std::string_view searchApps = "Search apps";
inline constexpr std::string_view noApps = "No apps match. Try another name.";
inline constexpr std::string_view snippet = "Text";
inline constexpr std::string_view snippetFooter =
    "Typed when you let go of the trigger, up to 2,000 characters.";
inline constexpr std::string_view shortcut = "Shortcut";
inline constexpr std::string_view pickInstead = "Pick instead";
inline constexpr std::string_view hold = "Hold";
inline constexpr std::string_view symbol = "Symbol";
inline constexpr std::string_view searchSymbols = "Search symbols";
inline constexpr std::string_view noSymbols = "No symbols match. Try another word.";
inline constexpr std::string_view caption = "Caption";
inline constexpr std::string_view captionPrompt = "Words under the symbol";
inline constexpr std::string_view showOnKey = "Show on the key";
inline constexpr std::string_view keyText = "Text on the key";
inline constexpr std::string_view keyTextPrompt = "A few letters";
inline constexpr std::string_view pillWords = "Words in the pill";
inline constexpr std::string_view pillWordsPrompt = "What it does";

// Review.
inline constexpr std::string_view reviewHeader = "Check before turning on";
inline constexpr std::string_view reviewIntro =
    "This layer came from a file and is off. Here is what each key really does. Turn it on when it looks "
    "right.";
inline constexpr std::string_view reviewIntroAutomation =
    "A script or a link stored this layer, and it is off. Here is what each key really does. Turn it on when "
    "it looks right.";
inline constexpr std::string_view reviewEmpty = "This layer has no keys yet.";
inline constexpr std::string_view turnOn = "Turn On";
inline constexpr std::string_view pillNamesShortcut = "the pill names it as the app in front does";

// New layers and layer files.
inline constexpr std::string_view newLayerName = "Layer";
inline constexpr std::string_view allLayersFileName = "Layers";
const std::string& importWouldOverfill();
// Imported layers that the layers file could not take: they stay in Layers, and importing the same file
// next writes them rather than adding them twice.
const std::string& importNotWritten();

std::string exportOne(std::string_view name);
// "Instant" for 0, else "1 second" or the number in its shortest form and " seconds".
std::string delay(double seconds);
std::string seconds(double seconds);
std::string triggerHint(std::string_view title);
// The note under an Apps layer's keys, naming the trigger it has now.
std::string appsHint(std::string_view trigger);
std::string usedBy(std::string_view name, std::string_view trigger);
std::string alsoUsedBy(std::string_view name, std::string_view trigger);
std::string keyHeader(std::string_view title);
std::optional<std::string> noFreeKey(const std::vector<std::string>& names);
std::string opens(std::string_view name, std::string_view bundleID);
std::string opensMissing(std::string_view bundleID);
std::string types(std::string_view text);
std::string sends(std::string_view shortcut);
std::string showsIcon(std::string_view name);
std::string showsMissingApp(std::string_view name);
std::string showsText(std::string_view text);
std::string shows(std::string_view symbol, const std::optional<std::string>& caption);
std::string pillSays(std::string_view words);
std::string appLocation(std::string_view bundleID, std::string_view path);
std::string look(std::string_view look, std::string_view pill);
std::optional<std::string> removedCharacters(int count);
std::optional<std::string> leftOutKeys(int count);
std::string importNote(int count, int newer, int unreadable);

}  // namespace LayersCopy
}  // namespace orvanta

#include "core/layers/layers_copy.h"

#include <fmt/format.h>

#include <cmath>

#include "core/brand.h"
#include "core/layers/symbol_catalog.h"

namespace orvanta::LayersCopy {

namespace {

std::string product() {
    return std::string(Brand::name);
}

std::string inQuotes(std::string_view text) {
    return "\u201C" + std::string(text) + "\u201D";
}

}  // namespace

const std::vector<ModifierRow>& modifierRows() {
    static const std::vector<ModifierRow> rows{
        {"Ctrl", TriggerModifier::control},
        {"Alt", TriggerModifier::option},
        {"Shift", TriggerModifier::shift},
        {"Super", TriggerModifier::command},
    };
    return rows;
}

const std::vector<SideChoice>& sideChoices() {
    static const std::vector<SideChoice> choices{
        {"Off", std::nullopt},
        {"Either", TriggerPart::Side::either},
        {"Left", TriggerPart::Side::left},
        {"Right", TriggerPart::Side::right},
    };
    return choices;
}

const std::vector<FillChoice>& fillChoices() {
    static const std::vector<FillChoice> choices{
        {useCheatsheetSetting, std::nullopt},
        {"Visible", FillMode::visible},
        {"Dimmed", FillMode::dimmed},
        {"Blank", FillMode::blank},
    };
    return choices;
}

const std::string& importWouldOverfill() {
    static const std::string text =
        "These layers would make your layers file larger than " + product() +
        " can read back, so none were added. Delete layers you no longer need, then "
        "import the file again.";
    return text;
}

const std::string& importNotWritten() {
    static const std::string text =
        "The imported layers could not be written to your layers file, so they are kept in Layers until " +
        product() + " can write them. Check that the folder can be written to and the disk has room.";
    return text;
}

std::string exportOne(std::string_view name) {
    return "Export " + inQuotes(name) + "…";
}

std::string seconds(double value) {
    if (value == 1)
        return "1 second";
    std::string number;
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        number = fmt::format("{}", static_cast<long long>(value));
    else
        number = fmt::format("{}", value);  // the shortest form that reads back as the same number
    return number + " seconds";
}

std::string delay(double value) {
    return value == 0 ? std::string(instant) : seconds(value);
}

std::string triggerHint(std::string_view title) {
    return "Hold " + std::string(title) + ", then press a key.";
}

std::string appsHint(std::string_view trigger) {
    return "Hold " + std::string(trigger) + " and press a letter to switch apps.";
}

std::string usedBy(std::string_view name, std::string_view trigger) {
    return inQuotes(name) + " already uses " + std::string(trigger) + ". Pick another trigger, or turn " +
           inQuotes(name) + " off.";
}

std::string alsoUsedBy(std::string_view name, std::string_view trigger) {
    return std::string(trigger) + " is also used by " + inQuotes(name) + ". Pick another trigger, or turn " +
           inQuotes(name) + " off before turning this one on.";
}

std::string keyHeader(std::string_view title) {
    return "Key " + std::string(title);
}

std::optional<std::string> noFreeKey(const std::vector<std::string>& names) {
    if (names.empty())
        return std::nullopt;
    std::string text = "No free key for: ";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i > 0 ? ", " : "") + names[i];
    return text + ".";
}

std::string opens(std::string_view name, std::string_view bundleID) {
    return "Opens " + std::string(name) + " (" + std::string(bundleID) + ")";
}

std::string opensMissing(std::string_view bundleID) {
    return "Opens " + std::string(bundleID) + ", which is not on this computer";
}

std::string types(std::string_view text) {
    return "Types " + inQuotes(text);
}

std::string sends(std::string_view shortcut) {
    return "Sends " + std::string(shortcut);
}

std::string showsIcon(std::string_view name) {
    return "Shows the " + std::string(name) + " icon";
}

std::string showsMissingApp(std::string_view name) {
    return "Shows a question mark and " + inQuotes(name);
}

std::string showsText(std::string_view text) {
    return "Shows " + inQuotes(text) + " on the key";
}

std::string shows(std::string_view symbol, const std::optional<std::string>& caption) {
    std::string text = "Shows " + SymbolWords::phrase(symbol);
    if (caption)
        text += " with " + inQuotes(*caption);
    return text;
}

std::string pillSays(std::string_view words) {
    return "the pill says " + inQuotes(words);
}

std::string appLocation(std::string_view bundleID, std::string_view path) {
    return std::string(bundleID) + " at " + std::string(path);
}

std::string look(std::string_view look, std::string_view pill) {
    return std::string(look) + " · " + std::string(pill);
}

std::optional<std::string> removedCharacters(int count) {
    if (count < 1)
        return std::nullopt;
    if (count == 1)
        return product() +
               " took 1 hidden character out of this file's text, so what you see here is what is typed.";
    return fmt::format(
        "{} took {} hidden characters out of this file's text, so what you see here is what is typed.",
        product(), count);
}

std::optional<std::string> leftOutKeys(int count) {
    if (count < 1)
        return std::nullopt;
    if (count == 1)
        return "1 key in the file does something this " + product() +
               " cannot read, so it was left out. Update " + product() +
               ", then import the file again to get it.";
    return fmt::format(
        "{} keys in the file do something this {} cannot read, so they were left out. Update {}, then "
        "import the file again to get them.",
        count, product(), product());
}

std::string importNote(int count, int newer, int unreadable) {
    std::string text;
    if (count == 1)
        text = "Imported 1 layer. It stays off until you check its keys and turn it on.";
    else if (count == 0)
        text = "There were no layers in that file that this " + product() + " can use.";
    else
        text = fmt::format("Imported {} layers. They stay off until you check their keys and turn them on.",
                           count);
    if (newer == 1)
        text += " 1 layer in the file was made by a newer " + product() + " and was left out: update " +
                product() + ", then import the file again.";
    else if (newer >= 2)
        text += fmt::format(
            " {} layers in the file were made by a newer {} and were left out: update {}, then import "
            "the file again.",
            newer, product(), product());
    if (unreadable == 1)
        text += " 1 layer in the file could not be read and was left out: ask for a new copy of the file.";
    else if (unreadable >= 2)
        text += fmt::format(
            " {} layers in the file could not be read and were left out: ask for a new copy of the "
            "file.",
            unreadable);
    return text;
}

}  // namespace orvanta::LayersCopy

// book merge|search|free: the shortcut merge of one application from sources given as JSON on standard
// input, the search over its result, and the keys it leaves free.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QFile>

#include "app/cheatsheets/cheatsheet_exporter.h"
#include "app/cheatsheets/cheatsheet_paper.h"
#include "commands.h"
#include "core/catalogue/built_in_themes.h"
#include "core/combos/key_spec.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/json/json_value.h"
#include "core/legends/command_key_map.h"
#include "core/legends/legend_provider.h"
#include "core/shortcuts/sheet_codec.h"
#include "input/xkb/xkb_layout.h"
#include "probe_support.h"
#include "shortcuts/merge/shortcut_merger.h"
#include "shortcuts/packs/pack_codec.h"

namespace {

using namespace orvanta;

constexpr std::string_view usage =
    "usage: orvanta-probe book merge [--layout ID] < JSON\n"
    "       orvanta-probe book search QUERY [--layout ID] < JSON\n"
    "       orvanta-probe book free --model M --standard S --set MODS [--layout ID] < JSON\n";

int fail(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    return 1;
}

std::string text(const JSONValue* value) {
    const std::string* string = value != nullptr ? value->asString() : nullptr;
    return string != nullptr ? *string : std::string();
}

// The first step of a written key spec; one that does not read is a keystroke no layout places.
KeySignature firstStep(const JSONValue* keys) {
    const auto steps = KeySpec::parse(text(keys));
    if (!steps || steps->empty())
        return KeySignature(KeyModifiers{});
    return steps->front();
}

std::vector<KeySignature> allSteps(const JSONValue* keys) {
    return KeySpec::parse(text(keys)).value_or(std::vector<KeySignature>{});
}

const JSONArray& array(const JSONValue& input, std::string_view key) {
    static const JSONArray empty;
    const JSONValue* member = input.find(key);
    const JSONArray* list = member != nullptr ? member->asArray() : nullptr;
    return list != nullptr ? *list : empty;
}

struct Input {
    std::optional<std::string> bundleID;
    std::string name;
    std::optional<ShortcutTable> menu;
    std::optional<Pack> pack;
    std::vector<FileBinding> bindings;
    std::vector<SystemShortcut> system;
    std::optional<SheetOverrides> sheet;
};

std::optional<Input> readInput(std::string& error) {
    const auto parsed = JSONValue::parse(probe::readStandardInput());
    if (!parsed || !parsed->isObject()) {
        error = "standard input is not one JSON object";
        return std::nullopt;
    }
    const JSONValue& json = *parsed;
    Input input;
    if (const JSONValue* id = json.find("bundleID"); id != nullptr && id->isString())
        input.bundleID = *id->asString();
    input.name = text(json.find("name"));
    if (json.find("menu") != nullptr) {
        std::vector<HarvestedItem> items;
        for (const JSONValue& item : array(json, "menu")) {
            HarvestedItem harvested{text(item.find("title")), firstStep(item.find("keys")), {}};
            const JSONValue* path = item.find("menuPath");
            if (path != nullptr && path->asArray() != nullptr)
                for (const JSONValue& title : *path->asArray())
                    harvested.menuPath.push_back(text(&title));
            items.push_back(std::move(harvested));
        }
        input.menu =
            ShortcutTable(input.bundleID.value_or(""), input.name, std::move(items), 0, 0, false, 0, false);
    }
    if (const JSONValue* pack = json.find("pack"); pack != nullptr && !pack->isNull()) {
        const std::string packText =
            pack->isString() ? *pack->asString() : pack->write(JSONStyle::compact).value_or("");
        auto decoded = PackCodec::decode(packText);
        if (!decoded) {
            error = "pack: " + decoded.error().description();
            return std::nullopt;
        }
        input.pack = std::move(*decoded);
    }
    for (const JSONValue& binding : array(json, "bindings")) {
        const JSONValue* removes = binding.find("removes");
        input.bindings.push_back({allSteps(binding.find("keys")), text(binding.find("command")),
                                  text(binding.find("name")),
                                  removes != nullptr && removes->asBool().value_or(false)});
    }
    for (const JSONValue& shortcut : array(json, "system")) {
        const JSONValue* id = shortcut.find("id");
        const JSONValue* enabled = shortcut.find("enabled");
        const auto number =
            id != nullptr && id->asNumber() != nullptr ? id->asNumber()->int64() : std::nullopt;
        input.system.push_back({number.value_or(0), text(shortcut.find("name")),
                                firstStep(shortcut.find("keys")),
                                enabled == nullptr || enabled->asBool().value_or(true)});
    }
    if (const JSONValue* sheet = json.find("sheet"); sheet != nullptr && !sheet->isNull()) {
        auto decoded = SheetCodec::decode(sheet->write(JSONStyle::compact).value_or(""));
        if (!decoded) {
            error = "sheet: " + std::string(caseName(decoded.error().kind));
            return std::nullopt;
        }
        input.sheet = std::move(*decoded);
    }
    return input;
}

// The keys written as keyspec writes them: a character key as the character it types on the set's map,
// every other key by its name.
std::string written(const Shortcut& shortcut, const CommandKeyMap& map) {
    std::string result;
    for (const Combo& step : shortcut.steps()) {
        if (!result.empty())
            result += ' ';
        const auto character = map.character(step.key);
        if (kind(step.key) == KeyKind::character && step.key != KeyID::space && character) {
            const KeySignature signature(step.modifiers, std::nullopt, *character);
            result += KeySpec::format(std::span(&signature, 1));
        } else {
            result += KeySpec::physical(std::span(&step, 1));
        }
    }
    return result;
}

std::string_view sourceName(ShortcutSource source) {
    switch (source) {
        case ShortcutSource::menu:
            return "menu";
        case ShortcutSource::pack:
            return "pack";
        case ShortcutSource::keybindingFile:
            return "file";
        case ShortcutSource::system:
            return "system";
        case ShortcutSource::user:
            return "user";
    }
    return "menu";
}

std::optional<KeyModifiers> modifiersNamed(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    if (text.find_first_not_of("0123456789") == std::string_view::npos)
        return KeyModifiers{std::stoll(std::string(text))};
    KeyModifiers modifiers;
    while (!text.empty()) {
        const std::size_t plus = text.find('+');
        const auto found = KeySpec::modifierNames().find(std::string(text.substr(0, plus)));
        if (found == KeySpec::modifierNames().end())
            return std::nullopt;
        modifiers |= found->second;
        text.remove_prefix(plus == std::string_view::npos ? text.size() : plus + 1);
    }
    return modifiers;
}

}  // namespace

int runBook(int argc, char** argv) {
    if (argc < 1)
        return fail(usage);
    const std::string_view mode = argv[0];
    std::optional<std::string> layoutID, model, standard, set, query;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (argument == "--layout")
            ok = value(layoutID);
        else if (argument == "--model" && mode == "free")
            ok = value(model);
        else if (argument == "--standard" && mode == "free")
            ok = value(standard);
        else if (argument == "--set" && mode == "free")
            ok = value(set);
        else if (mode == "search" && !query)
            query = std::string(argument);
        else
            ok = false;
        if (!ok)
            return fail(usage);
    }
    if ((mode != "merge" && mode != "search" && mode != "free") || (mode == "search" && !query) ||
        (mode == "free" && (!model || !standard || !set)))
        return fail(usage);

    CommandKeyMap keyMap = CommandKeyMap::us();
    if (layoutID) {
        const auto layout = XkbLayout::fromID(*layoutID);
        if (!layout)
            return fail("no installed keyboard layout " + *layoutID);
        keyMap = LegendProvider::commandKeyMap(*layout);
    }
    std::string error;
    const auto input = readInput(error);
    if (!input)
        return fail(error);
    const AppShortcuts merged =
        ShortcutMerger::merge(input->bundleID, input->name, input->menu ? &*input->menu : nullptr,
                              input->pack ? &*input->pack : nullptr, input->bindings, input->system,
                              input->sheet ? &*input->sheet : nullptr, keyMap, CommandKeyMap::us());

    if (mode == "merge") {
        JSONArray shortcuts;
        for (const Shortcut& shortcut : merged.entries())
            shortcuts.emplace_back(JSONObject{
                {"keys", JSONValue(written(shortcut, merged.keyMap()))},
                {"name", JSONValue(shortcut.name)},
                {"group", JSONValue(shortcut.group)},
                {"source", JSONValue(sourceName(shortcut.source))},
            });
        probe::printJSONLine(JSONValue(JSONObject{
            {"shortcuts", JSONValue(std::move(shortcuts))},
            {"dropped", JSONValue(merged.dropped())},
        }));
        return 0;
    }
    if (mode == "search") {
        JSONArray names;
        for (const Shortcut* shortcut : merged.search(*query))
            names.emplace_back(shortcut->name);
        probe::printJSONLine(JSONValue(std::move(names)));
        return 0;
    }
    const auto keyboardModel = keyboardModelFromRawValue(*model);
    const auto physical = physicalStandardFromRawValue(*standard);
    const auto modifiers = modifiersNamed(*set);
    if (!keyboardModel || !physical || !modifiers)
        return fail("unknown model, standard or modifier set");
    const SystemShortcutIndex index(input->system, merged.keyMap());
    const FreeKeys free =
        merged.freeKeys(*modifiers, KeyboardGeometry::make(*keyboardModel, *physical), index);
    JSONArray keys;
    for (KeyID key : free.free)
        keys.emplace_back(rawValue(key));
    probe::printJSONLine(JSONValue(std::move(keys)));
    return 0;
}

// cheatsheet export: what the cheatsheet list's export writes for the merged set of the same input.
int runCheatsheet(int argc, char** argv) {
    constexpr std::string_view cheatsheetUsage =
        "usage: orvanta-probe cheatsheet export --name NAME --format pdf|png [--set MODS] [--paper "
        "a4|letter] "
        "--out PATH < JSON\n";
    if (argc < 1 || std::string_view(argv[0]) != "export")
        return fail(cheatsheetUsage);
    std::optional<std::string> name, format, set, paper, out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (i + 1 >= argc)
            return fail(cheatsheetUsage);
        std::optional<std::string>* into = argument == "--name"     ? &name
                                           : argument == "--format" ? &format
                                           : argument == "--set"    ? &set
                                           : argument == "--paper"  ? &paper
                                           : argument == "--out"    ? &out
                                                                    : nullptr;
        if (into == nullptr || *into)
            return fail(cheatsheetUsage);
        *into = argv[++i];
    }
    const auto exportFormat = format ? cheatsheetExportFormatFromRawValue(*format) : std::nullopt;
    if (!name || !exportFormat || !out || (paper && *paper != "a4" && *paper != "letter"))
        return fail(cheatsheetUsage);
    const auto modifiers = set ? modifiersNamed(*set) : std::optional(KeyModifiers::command);
    if (!modifiers)
        return fail("unknown modifier set");
    std::string error;
    const auto input = readInput(error);
    if (!input)
        return fail(error);
    const AppShortcuts merged = ShortcutMerger::merge(
        input->bundleID, *name, input->menu ? &*input->menu : nullptr, input->pack ? &*input->pack : nullptr,
        input->bindings, input->system, input->sheet ? &*input->sheet : nullptr, CommandKeyMap::us(),
        CommandKeyMap::us());

    const probe::GuiSession gui;
    const auto layout = XkbLayout::fromID("xkb:us");
    const LegendSet legends = layout ? LegendProvider::legends(layout) : LegendSet{};
    const KeyboardGeometry geometry = KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    const Theme& theme = BuiltInThemes::silver();
    const CheatsheetSettings settings;
    const QSizeF paperSize = !paper           ? CheatsheetPaper::systemPaperSize()
                             : *paper == "a4" ? CheatsheetPaper::a4
                                              : CheatsheetPaper::letter;

    std::expected<QByteArray, CheatsheetExportError> bytes;
    std::size_t pages = 1;
    if (*exportFormat == CheatsheetExportFormat::png) {
        bytes = CheatsheetExporter::pngData(
            CheatsheetExporter::pngPage(merged, *modifiers, settings, theme, geometry, legends, {}), {});
    } else {
        const QSizeF landscape = CheatsheetExporter::landscape(paperSize);
        std::vector<CheatsheetExporter::Page> built;
        for (const BoardFace& face : CheatsheetExporter::faces(merged))
            built.push_back(
                CheatsheetExporter::pdfPage(merged, face, settings, theme, geometry, legends, landscape, {}));
        pages = built.size();
        bytes = CheatsheetExporter::pdfData(built, merged.appName(), landscape, {});
    }
    if (!bytes)
        return fail("the cheatsheet could not be drawn");
    QFile file(QString::fromStdString(*out));
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
        return fail("cannot write " + *out);
    probe::printJSONLine(JSONValue(JSONObject{
        {"file", JSONValue(*out)},
        {"pages", JSONValue(static_cast<int64_t>(pages))},
    }));
    return 0;
}

#include "core/automation/command_line_interface.h"

#include <algorithm>
#include <map>

#include "core/automation/automation_parser.h"
#include "core/automation/key_name.h"
#include "core/brand.h"
#include "core/layers/layer_names.h"
#include "core/text/unicode.h"

namespace orvanta::CommandLineInterface {

namespace {

using unicode::GeneralCategory;
using Action = std::expected<CommandLineAction, AutomationError>;

// What a flag means.
struct Option {
    enum class Kind : uint8_t { value, key, app, appKey, rawKey, unsetKey, file, folder, json };
    Kind kind;
    std::string_view text;  // the parameter (value, app) or the key's prefix (key)
};
using Options = std::vector<std::pair<std::string_view, Option>>;

struct Reading {
    ParameterPairs pairs;
    std::vector<std::string> words;
    bool json = false;
    std::optional<std::string> file;
    bool fileIsFolder = false;  // "--to": the file is named after what is exported, in that folder
};

const Options& showOptions() {
    static const Options options{
        {"--position", {Option::Kind::value, "position"}},
        {"--width", {Option::Kind::value, "width"}},
        {"--screen", {Option::Kind::value, "screen"}},
        {"--theme", {Option::Kind::value, "theme"}},
        {"--fill", {Option::Kind::value, "fill"}},
        {"--hide-after-ms", {Option::Kind::value, "hideAfterMS"}},
        {"--fade-out-ms", {Option::Kind::value, "fadeOutMS"}},
        {"--name", {Option::Kind::value, "name"}},
        // A brief showing in seconds, the way a person says it.
        {"--seconds", {Option::Kind::value, "seconds"}},
    };
    return options;
}

const Options& keyOptions() {
    static const Options options{
        {"--text", {Option::Kind::key, "text:"}},
        {"--symbol", {Option::Kind::key, "s:"}},
        {"--symtext", {Option::Kind::key, "symtext:"}},
        {"--app", {Option::Kind::appKey, ""}},
        {"-k", {Option::Kind::rawKey, ""}},
        {"--key", {Option::Kind::rawKey, ""}},
    };
    return options;
}

const Options& fileOptions() {
    static const Options options{{"-f", {Option::Kind::file, ""}},
                                 {"--file", {Option::Kind::file, ""}},
                                 {"--to", {Option::Kind::folder, ""}}};
    return options;
}

Options joined(std::initializer_list<const Options*> parts) {
    Options all;
    for (const Options* part : parts)
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

const Options& layerOptions() {
    static const Options options{{"--modifiers", {Option::Kind::value, "modifiers"}},
                                 {"--name", {Option::Kind::value, "name"}},
                                 {"--for-app", {Option::Kind::app, "app"}}};
    return options;
}

std::string lower(std::string_view text) {
    return unicode::lowercased(text);
}

bool isTopic(std::string_view word) {
    return std::ranges::find(topics(), word) != topics().end();
}

bool isHorizontalSpace(char32_t c) {
    return c == U'\t' || unicode::generalCategory(c) == GeneralCategory::spaceSeparator;
}

std::string trimmedHorizontal(std::string_view text) {
    const std::u32string scalars = unicode::decodeUTF8(text);
    std::size_t start = 0;
    std::size_t end = scalars.size();
    while (start < end && isHorizontalSpace(scalars[start]))
        ++start;
    while (end > start && isHorizontalSpace(scalars[end - 1]))
        --end;
    return unicode::encodeUTF8(std::u32string_view(scalars).substr(start, end - start));
}

std::string example(std::string_view flag) {
    if (flag == "--symbol")
        return "h=arrow.left";
    if (flag == "--app")
        return "s=Firefox";
    if (flag == "--symtext")
        return "f=magnifyingglass|Find";
    if (flag == "--unset-key")
        return "q";
    if (flag == "-k" || flag == "--key")
        return "h=s:arrow.left";
    return "q=Quit";
}

std::string listed(std::span<const std::string_view> choices) {
    std::string out;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0)
            out += i + 1 == choices.size() ? " or " : ", ";
        out += choices[i];
    }
    return out;
}

AutomationError refusal(std::string sentence) {
    return AutomationError::badArgument(std::move(sentence));
}

// Where to look for what a command takes. "help" and "version" are no topics of their own, so the
// pointer for them is the whole help, which names them.
std::string helpPointer(std::string_view topic) {
    if (isTopic(topic))
        return "Run orvanta help " + std::string(topic) + " to see what it takes.";
    return "Run orvanta help to see what it takes.";
}

AutomationError notACommand(std::string_view word) {
    return refusal(shown(word) + " is not an orvanta command. Run orvanta help to see the commands.");
}

AutomationError notTaken(std::string_view argument, std::string_view command) {
    const std::string what = argument.starts_with('-') ? "the option " + shown(argument) : shown(argument);
    const std::string topic(command.substr(0, command.find(' ')));
    return refusal("orvanta " + std::string(command) + " does not take " + what + ". " + helpPointer(topic));
}

AutomationError needsOneOf(std::string_view command, std::span<const std::string_view> choices,
                           const std::optional<std::string>& given) {
    if (given)
        return refusal("orvanta " + std::string(command) + " takes " + listed(choices) + ", not " +
                       shown(*given) + ". Run orvanta help " + std::string(command) + ".");
    return refusal("orvanta " + std::string(command) + " needs one of " + listed(choices) +
                   ". Run orvanta help " + std::string(command) + ".");
}

AutomationError keyNameRefusal(std::string_view key, std::string_view flag) {
    return refusal(shown(key) + " is not the name of a key. Name keys as a, 1, f5, esc or left, such as " +
                   std::string(flag) + " " + example(flag) + ".");
}

std::string absolute(std::string_view path, const CommandLineInterface::Context& context) {
    if (path.starts_with('/'))
        return std::string(path);
    if (path == "~" || path.starts_with("~/"))
        return context.home + std::string(path.substr(1));
    std::string base = context.currentDirectory;
    if (!base.ends_with('/'))
        base += '/';
    return base + std::string(path);
}

std::expected<std::string, AutomationError> bundleID(std::string_view typed, std::string_view flag,
                                                     const CommandLineInterface::Context& context) {
    const std::string trimmed = trimmedHorizontal(typed);
    const bool endsInApp = lower(trimmed).ends_with(".app");
    const std::string name = endsInApp ? trimmed.substr(0, trimmed.size() - 4) : trimmed;
    if (!name.empty() && context.resolveApps) {
        const AppMatch match = context.resolveApps(name);
        if (match.kind == AppMatch::Kind::several)
            return std::unexpected(refusal("More than one app on this computer is named " + shown(name) +
                                           ". Give " + std::string(flag) +
                                           " its desktop id, such as org.gnome.TextEditor."));
        if (match.kind == AppMatch::Kind::one && LayerNames::isBundleID(match.id))
            return match.id;
    }
    if (!endsInApp && trimmed.find('.') != std::string::npos && LayerNames::isBundleID(trimmed))
        return trimmed;
    return std::unexpected(refusal("Orvanta could not find an app named " + shown(typed) +
                                   " on this computer. Give " + std::string(flag) +
                                   " its desktop id, such as org.gnome.TextEditor."));
}

std::expected<std::pair<std::string, std::string>, AutomationError> keyAndValue(std::string_view text,
                                                                                std::string_view flag) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::unexpected(refusal(std::string(flag) + " takes KEY=VALUE, such as " + std::string(flag) +
                                       " " + example(flag) + "."));
    const std::string_view key = text.substr(0, equals);
    auto linked = KeyName::typed(key);
    if (!linked)
        return std::unexpected(keyNameRefusal(key, flag));
    return std::pair<std::string, std::string>(std::move(*linked), std::string(text.substr(equals + 1)));
}

std::expected<Reading, AutomationError> read(std::span<const std::string> arguments, std::string_view command,
                                             const Options& options, bool takesWords,
                                             const CommandLineInterface::Context& context) {
    Reading reading;
    const std::string topic(command.substr(0, command.find(' ')));
    bool wordsOnly = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!wordsOnly && argument == "--") {
            wordsOnly = true;
            continue;
        }
        if (wordsOnly || !argument.starts_with('-') || argument == "-") {
            if (!takesWords)
                return std::unexpected(notTaken(argument, command));
            reading.words.push_back(argument);
            continue;
        }
        std::string flag = argument;
        std::optional<std::string> inlineValue;
        if (argument.starts_with("--")) {
            if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
                flag = argument.substr(0, equals);
                inlineValue = argument.substr(equals + 1);
            }
        }
        const auto found =
            std::ranges::find_if(options, [&](const auto& entry) { return entry.first == flag; });
        if (found == options.end())
            return std::unexpected(notTaken(argument, command));
        const Option option = found->second;
        if (option.kind == Option::Kind::json) {
            if (inlineValue)
                return std::unexpected(notTaken(argument, command));
            reading.json = true;
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return std::unexpected(refusal(flag + " needs a value. " + helpPointer(topic)));
        }
        switch (option.kind) {
            case Option::Kind::value:
                reading.pairs.emplace_back(std::string(option.text), value);
                break;
            case Option::Kind::key: {
                auto split = keyAndValue(value, flag);
                if (!split)
                    return std::unexpected(split.error());
                reading.pairs.emplace_back(split->first, std::string(option.text) + split->second);
                break;
            }
            case Option::Kind::app: {
                auto id = bundleID(value, flag, context);
                if (!id)
                    return std::unexpected(id.error());
                reading.pairs.emplace_back(std::string(option.text), *id);
                break;
            }
            case Option::Kind::appKey: {
                auto split = keyAndValue(value, flag);
                if (!split)
                    return std::unexpected(split.error());
                auto id = bundleID(split->second, flag, context);
                if (!id)
                    return std::unexpected(id.error());
                reading.pairs.emplace_back(split->first, "a:" + *id);
                break;
            }
            case Option::Kind::rawKey: {
                auto split = keyAndValue(value, flag);
                if (!split)
                    return std::unexpected(split.error());
                const std::string& given = split->second;
                if (given.starts_with("a:") || given.starts_with("app:")) {
                    auto id = bundleID(given.substr(given.find(':') + 1), flag, context);
                    if (!id)
                        return std::unexpected(id.error());
                    reading.pairs.emplace_back(split->first, "a:" + *id);
                } else {
                    reading.pairs.emplace_back(split->first, given);
                }
                break;
            }
            case Option::Kind::unsetKey: {
                auto linked = KeyName::typed(value);
                if (!linked)
                    return std::unexpected(keyNameRefusal(value, flag));
                reading.pairs.emplace_back(std::move(*linked), "-");
                break;
            }
            case Option::Kind::file:
            case Option::Kind::folder:
                reading.file = absolute(value, context);
                reading.fileIsFolder = option.kind == Option::Kind::folder;
                break;
            case Option::Kind::json:
                break;
        }
    }
    return reading;
}

// Errors of the link grammar name parameters; the tool names the flags a person typed.
AutomationError renamed(AutomationError error, const std::map<std::string, std::string>& names) {
    if (error.kind != AutomationError::Kind::missing && error.kind != AutomationError::Kind::badValue)
        return error;
    if (auto found = names.find(error.text); found != names.end())
        error.text = found->second;
    return error;
}

Action send(std::string_view verb, std::span<const std::string> arguments, std::string_view command,
            const Options& options, const CommandLineInterface::Context& context) {
    auto reading = read(arguments, command, options, false, context);
    if (!reading)
        return std::unexpected(reading.error());
    std::map<std::string, std::string> names;
    for (const auto& [flag, option] : options)
        if (option.kind == Option::Kind::value || option.kind == Option::Kind::app)
            names.emplace(std::string(option.text), std::string(flag));
    auto parsed = AutomationParser::parse(verb, reading->pairs, AutomationSource::commandLine);
    if (!parsed)
        return std::unexpected(renamed(parsed.error(), names));
    if (parsed->appsNamed().size() > AutomationCommand::maxApps)
        return std::unexpected(refusal(AutomationCommand::tooManyApps()));
    return CommandLineAction{CommandLineAction::Send{std::move(*parsed)}};
}

// The name of a file exported into a folder: what was asked for, made safe as one file name.
std::string fileName(ExportKind kind, const std::optional<std::string>& named) {
    std::string name;
    if (named)
        for (const std::string& character :
             unicode::graphemeClusters(AutomationParameters::oneLine(*named))) {
            if (character == "/" || character == "\\")
                name += '-';
            else if (name.empty() && character == ".")
                continue;
            else if (unicode::graphemeCount(name) < 100)
                name += character;
        }
    name = AutomationParameters::trimmedSpaces(name);
    if (!name.empty())
        return name;
    switch (kind) {
        case ExportKind::layers:
            return "Layers";
        case ExportKind::theme:
            return "Theme";
        case ExportKind::sheet:
            return "Cheatsheet";
    }
    return "Export";
}

Action exported(ExportKind kind, std::span<const std::string> arguments, std::string_view command,
                const Options& options, const CommandLineInterface::Context& context) {
    auto reading = read(arguments, command, options, false, context);
    if (!reading)
        return std::unexpected(reading.error());
    if (!reading->file)
        return std::unexpected(AutomationError::missing("-f"));
    std::string file = *reading->file;
    if (reading->fileIsFolder) {
        std::optional<std::string> named;
        for (const auto& [parameter, value] : reading->pairs)
            if (parameter == "name" || parameter == "app")
                named = value;
        if (!file.ends_with('/'))
            file += '/';
        file += fileName(kind, named) + "." + ExportPath::extensions(kind).front();
    }
    ParameterPairs pairs{{"what", std::string(rawValue(kind))}, {"file", file}};
    pairs.insert(pairs.end(), reading->pairs.begin(), reading->pairs.end());
    auto parsed = AutomationParser::parse("export", pairs, AutomationSource::commandLine);
    if (!parsed)
        return std::unexpected(
            renamed(parsed.error(), {{"file", "-f"}, {"name", "--name"}, {"app", "--app"}}));
    const auto& request = std::get<AutomationCommand::Export>(parsed->value);
    switch (kind) {
        case ExportKind::layers:
            return CommandLineAction{CommandLineAction::ExportLayers{request.name, request.file}};
        case ExportKind::theme:
            return CommandLineAction{CommandLineAction::ExportTheme{request.name, request.file}};
        case ExportKind::sheet:
            if (!request.app)
                return std::unexpected(AutomationError::missing("--app"));
            return CommandLineAction{CommandLineAction::ExportSheet{*request.app, request.file}};
    }
    return std::unexpected(AutomationError::missing("-f"));
}

Action imported(ExportKind kind, std::span<const std::string> arguments, std::string_view command,
                const CommandLineInterface::Context& context) {
    auto reading = read(arguments, command, {}, true, context);
    if (!reading)
        return std::unexpected(reading.error());
    if (reading->words.empty())
        return std::unexpected(AutomationError::missing("FILE"));
    if (reading->words.size() > 1)
        return std::unexpected(refusal("orvanta " + std::string(command) +
                                       " takes one FILE. Put quotes around a name with spaces."));
    const std::string path = absolute(reading->words.front(), context);
    if (importKind(path) != kind)
        return std::unexpected(refusal("orvanta " + std::string(command) + " takes a ." +
                                       importExtensions(kind).front() + " file."));
    auto parsed =
        AutomationParser::parse("import", ParameterPairs{{"file", path}}, AutomationSource::commandLine);
    if (!parsed)
        return std::unexpected(renamed(parsed.error(), {{"file", "FILE"}}));
    return CommandLineAction{CommandLineAction::Send{std::move(*parsed)}};
}

Action layers(std::span<const std::string> rest, const CommandLineInterface::Context& context) {
    static constexpr std::string_view choices[] = {"list", "store", "edit", "remove", "export", "import"};
    if (rest.empty())
        return std::unexpected(needsOneOf("layers", choices, std::nullopt));
    const std::string sub = lower(rest.front());
    const auto after = rest.subspan(1);
    if (sub == "list") {
        static const Options options{{"--json", {Option::Kind::json, ""}}};
        auto reading = read(after, "layers list", options, false, context);
        if (!reading)
            return std::unexpected(reading.error());
        return CommandLineAction{CommandLineAction::ListLayers{reading->json}};
    }
    if (sub == "store") {
        static const Options storeOptions{{"--hold-delay", {Option::Kind::value, "holdDelay"}},
                                          {"--fill", {Option::Kind::value, "fill"}}};
        static const Options options = joined({&layerOptions(), &keyOptions(), &storeOptions});
        return send("layer/store", after, "layers store", options, context);
    }
    if (sub == "edit") {
        static const Options unset{{"--unset-key", {Option::Kind::unsetKey, ""}}};
        static const Options options = joined({&layerOptions(), &keyOptions(), &unset});
        return send("layer/edit", after, "layers edit", options, context);
    }
    if (sub == "remove")
        return send("layer/remove", after, "layers remove", layerOptions(), context);
    if (sub == "export") {
        static const Options name{{"--name", {Option::Kind::value, "name"}}};
        static const Options options = joined({&name, &fileOptions()});
        return exported(ExportKind::layers, after, "layers export", options, context);
    }
    if (sub == "import")
        return imported(ExportKind::layers, after, "layers import", context);
    return std::unexpected(needsOneOf("layers", choices, rest.front()));
}

Action themesOrSheets(std::string_view command, std::span<const std::string> rest,
                      const CommandLineInterface::Context& context) {
    static constexpr std::string_view choices[] = {"list", "export", "import"};
    const bool themes = command == "themes";
    const ExportKind kind = themes ? ExportKind::theme : ExportKind::sheet;
    if (rest.empty())
        return std::unexpected(needsOneOf(command, choices, std::nullopt));
    const std::string sub = lower(rest.front());
    const auto after = rest.subspan(1);
    const std::string shownCommand = std::string(command) + " " + sub;
    if (sub == "list") {
        static const Options options{{"--json", {Option::Kind::json, ""}}};
        auto reading = read(after, shownCommand, options, false, context);
        if (!reading)
            return std::unexpected(reading.error());
        if (themes)
            return CommandLineAction{CommandLineAction::ListThemes{reading->json}};
        return CommandLineAction{CommandLineAction::ListSheets{reading->json}};
    }
    if (sub == "export") {
        static const Options name{{"--name", {Option::Kind::value, "name"}}};
        static const Options app{{"--app", {Option::Kind::app, "app"}}};
        static const Options themeOptions = joined({&name, &fileOptions()});
        static const Options sheetOptions = joined({&app, &fileOptions()});
        return exported(kind, after, shownCommand, themes ? themeOptions : sheetOptions, context);
    }
    if (sub == "import")
        return imported(kind, after, shownCommand, context);
    return std::unexpected(needsOneOf(command, choices, rest.front()));
}

Action action(std::span<const std::string> arguments, const CommandLineInterface::Context& context) {
    if (arguments.empty())
        return CommandLineAction{CommandLineAction::Help{}};
    const std::string command = lower(arguments.front());
    const auto rest = arguments.subspan(1);
    if (isTopic(command)) {
        for (const std::string& argument : rest) {
            if (argument == "--")
                break;
            if (argument == "-h" || argument == "--help")
                return CommandLineAction{CommandLineAction::Help{command}};
        }
    }
    if (command == "help" || command == "-h" || command == "--help") {
        if (rest.empty())
            return CommandLineAction{CommandLineAction::Help{}};
        if (rest.size() == 1) {
            const std::string topic = lower(rest.front());
            if (isTopic(topic))
                return CommandLineAction{CommandLineAction::Help{topic}};
            return std::unexpected(notACommand(rest.front()));
        }
        return std::unexpected(notTaken(rest[1], "help"));
    }
    if (command == "version" || command == "--version" || command == "-v") {
        if (rest.empty())
            return CommandLineAction{CommandLineAction::Version{}};
        return std::unexpected(notTaken(rest.front(), "version"));
    }
    if (command == "show" || command == "toggle") {
        static const Options options = joined({&showOptions(), &keyOptions()});
        return send(command, rest, command, options, context);
    }
    if (command == "hide") {
        static const Options options{{"--fade-out-ms", {Option::Kind::value, "fadeOutMS"}}};
        return send("hide", rest, "hide", options, context);
    }
    if (command == "profile" || command == "theme") {
        auto reading = read(rest, command, {}, true, context);
        if (!reading)
            return std::unexpected(reading.error());
        if (reading->words.empty())
            return std::unexpected(AutomationError::missing("NAME"));
        std::string name;
        for (const std::string& word : reading->words)
            name += (name.empty() ? "" : " ") + word;
        auto parsed =
            AutomationParser::parse(command, ParameterPairs{{"name", name}}, AutomationSource::commandLine);
        if (!parsed)
            return std::unexpected(renamed(parsed.error(), {{"name", "NAME"}}));
        return CommandLineAction{CommandLineAction::Send{std::move(*parsed)}};
    }
    if (command == "layer") {
        static constexpr std::string_view choices[] = {"show", "reset"};
        if (rest.empty())
            return std::unexpected(needsOneOf("layer", choices, std::nullopt));
        const std::string sub = lower(rest.front());
        if (sub == "show") {
            static const Options options = joined({&showOptions(), &keyOptions()});
            return send("layer/show", rest.subspan(1), "layer show", options, context);
        }
        if (sub == "reset")
            return send("layer/reset", rest.subspan(1), "layer reset", {}, context);
        return std::unexpected(needsOneOf("layer", choices, rest.front()));
    }
    if (command == "layers")
        return layers(rest, context);
    if (command == "themes" || command == "sheets")
        return themesOrSheets(command, rest, context);
    return std::unexpected(notACommand(arguments.front()));
}

const std::map<std::string, std::string, std::less<>>& flagWords() {
    static const std::map<std::string, std::string, std::less<>> words = [] {
        const auto& expect = AutomationError::expectations();
        std::map<std::string, std::string, std::less<>> table{
            {"--position", expect.at("position")},
            {"--width", expect.at("width")},
            {"--screen", expect.at("screen")},
            {"--theme", expect.at("theme")},
            {"--fill", expect.at("fill")},
            {"--hide-after-ms", expect.at("hideAfterMS")},
            {"--fade-out-ms", expect.at("fadeOutMS")},
            {"--seconds", expect.at("seconds")},
            {"--name", expect.at("name")},
            {"--modifiers", expect.at("modifiers")},
            {"--hold-delay", expect.at("holdDelay")},
            {"--for-app", "a desktop id such as org.gnome.TextEditor, or an app's name"},
            {"--app", "a desktop id such as org.gnome.TextEditor, or an app's name"},
            {"-f", "the file to write, such as layers.orvantalayer"},
            {"FILE", "the file to import"},
            {"NAME", "the name or the id of a profile or a theme"},
        };
        return table;
    }();
    return words;
}

constexpr std::string_view showLine =
    "  orvanta show|hide|toggle [--position NAME|X:Y] [--width N] [--screen ID|NAME] [--theme NAME]\n"
    "      [--fill visible|dimmed|blank] [--seconds S | --hide-after-ms N] [--fade-out-ms N] [--name N]\n"
    "      [KEYS]";
constexpr std::string_view oneWordLines = "  orvanta profile NAME | theme NAME";
constexpr std::string_view layerLine = "  orvanta layer show [the show options] [KEYS] | layer reset";
constexpr std::string_view layersLine =
    "  orvanta layers list [--json]\n"
    "      | store --modifiers M [--name N] [--for-app APP] [--hold-delay S] [--fill F] [KEYS]\n"
    "      | edit (--modifiers M | --name N) [--for-app APP] [KEYS] [--unset-key KEY]\n"
    "      | remove (--modifiers M | --name N) [--for-app APP]\n"
    "      | export [--name N] -f FILE | import FILE";
constexpr std::string_view themesLine =
    "  orvanta themes list [--json] | export [--name N] -f FILE | import FILE";
constexpr std::string_view sheetsLine =
    "  orvanta sheets list [--json] | export --app APP -f FILE | import FILE";
constexpr std::string_view helpLine = "  orvanta help [COMMAND] | version";
constexpr std::string_view keysLines =
    "KEYS put words, symbols or apps on keys:\n"
    "  --text KEY=TEXT   --symbol KEY=NAME   --app KEY=APP   --symtext KEY=SYMBOL|TEXT   -k KEY=VALUE\n"
    "  KEY is a key's name: a, 1, f5, esc, left. APP is a desktop id such as org.gnome.TextEditor, or an "
    "app's name.\n"
    "  Keys only show words and symbols, or open apps: automation never types or presses keys for you.";
constexpr std::string_view modifiersLines =
    "M names the modifier keys held for a layer, joined by -: super, alt, altgr (the right Alt), ctrl,\n"
    "  shift and fn, each but fn and altgr with l or r in front for one side: rsuper-rshift, lsuper,\n"
    "  ctrl-alt. hyper is ctrl-alt-shift-super.";
constexpr std::string_view notes =
    "Lists and exports read Orvanta's files and never change them; every other command goes to Orvanta\n"
    "as an orvanta:// link, without bringing it forward. Layers a command stores or imports stay off until "
    "you\n"
    "turn them on in Orvanta's Settings, in Layers. An export never replaces a file.\n"
    "\n"
    "Exit codes: 0 done, 1 bad arguments, 2 Orvanta is not installed, 3 a file problem,\n"
    "5 Orvanta did not take the command.";

}  // namespace

std::optional<Exit> exitFromRaw(int32_t raw) {
    for (Exit exit :
         {Exit::done, Exit::badArguments, Exit::notInstalled, Exit::fileProblem, Exit::notDelivered})
        if (static_cast<int32_t>(exit) == raw)
            return exit;
    return std::nullopt;
}

const std::array<std::string_view, 9>& topics() {
    static const std::array<std::string_view, 9> all{"show",  "hide",   "toggle", "profile", "theme",
                                                     "layer", "layers", "themes", "sheets"};
    return all;
}

std::vector<std::string> importExtensions(ExportKind kind) {
    switch (kind) {
        case ExportKind::layers:
            return {std::string(Brand::layer.fileExtension), std::string(LegacyNames::layer.fileExtension)};
        case ExportKind::theme:
            return {std::string(Brand::theme.fileExtension), std::string(LegacyNames::theme.fileExtension)};
        case ExportKind::sheet:
            return {std::string(Brand::sheet.fileExtension), std::string(LegacyNames::sheet.fileExtension)};
    }
    return {};
}

std::optional<ExportKind> importKind(std::string_view path) {
    std::string_view name = path;
    while (name.ends_with('/'))
        name.remove_suffix(1);
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos)
        name = name.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    const std::string extension = lower(name.substr(dot + 1));
    for (ExportKind kind : {ExportKind::layers, ExportKind::theme, ExportKind::sheet}) {
        const auto known = importExtensions(kind);
        if (std::ranges::find(known, extension) != known.end())
            return kind;
    }
    return std::nullopt;
}

std::expected<CommandLineAction, AutomationError> parse(std::span<const std::string> arguments,
                                                        const Context& context) {
    return action(arguments, context);
}

const std::string& usage() {
    static const std::string text =
        std::string(
            "orvanta controls Orvanta, the keyboard overlay, from a terminal and scripts.\n\nUsage:\n") +
        std::string(showLine) + "\n" + std::string(oneWordLines) + "\n" + std::string(layerLine) + "\n" +
        std::string(layersLine) + "\n" + std::string(themesLine) + "\n" + std::string(sheetsLine) + "\n" +
        std::string(helpLine) + "\n\n" + std::string(keysLines) + "\n\n" + std::string(modifiersLines) +
        "\n\n" + std::string(notes);
    return text;
}

std::string help(const std::optional<std::string>& topic) {
    if (!topic)
        return usage();
    const std::string word = lower(*topic);
    std::string_view body;
    bool keys = false;
    if (word == "show" || word == "toggle") {
        body = showLine;
        keys = true;
    } else if (word == "hide") {
        body = showLine;
    } else if (word == "profile" || word == "theme") {
        body = oneWordLines;
    } else if (word == "layer") {
        body = layerLine;
        keys = true;
    } else if (word == "layers") {
        body = layersLine;
        keys = true;
    } else if (word == "themes") {
        body = themesLine;
    } else if (word == "sheets") {
        body = sheetsLine;
    } else {
        return usage();
    }
    std::string text = "Usage:\n" + std::string(body);
    if (keys)
        text += "\n\n" + std::string(keysLines);
    if (word == "layers")
        text += "\n\n" + std::string(modifiersLines);
    return text + "\n\nRun orvanta help to see every command.";
}

std::string shown(std::string_view text) {
    std::u32string kept;
    for (char32_t c : unicode::decodeUTF8(text)) {
        switch (unicode::generalCategory(c)) {
            case GeneralCategory::lineSeparator:
            case GeneralCategory::paragraphSeparator:
            case GeneralCategory::control:
            case GeneralCategory::format:
            case GeneralCategory::surrogate:
            case GeneralCategory::privateUse:
            case GeneralCategory::unassigned:
                continue;
            default:
                kept.push_back(c);
        }
    }
    std::string visible = unicode::encodeUTF8(kept);
    const auto characters = unicode::graphemeClusters(visible);
    if (characters.empty())
        return "That";
    if (characters.size() >= 41) {
        visible.clear();
        for (std::size_t i = 0; i < 39; ++i)
            visible += characters[i];
        visible += "\u2026";
    }
    return "\u201C" + visible + "\u201D";
}

std::string message(const AutomationError& error) {
    const auto& words = flagWords();
    if (error.kind == AutomationError::Kind::badValue) {
        if (auto sentence = detailSentence(error))
            return *sentence;
        if (auto found = words.find(error.text); found != words.end())
            return error.text + " must be " + found->second + ".";
        if (auto key = KeyName::canonical(error.text); key && *key == error.text)
            return "The key " + KeyName::spoken(error.text) +
                   " must be given once, with --text, --symbol, --app or --symtext, with at most 120 "
                   "characters of "
                   "text.";
    }
    if (error.kind == AutomationError::Kind::missing) {
        if (error.text == "--modifiers")
            return "--modifiers is missing. Every Orvanta layer is held on modifier keys, so give them, such "
                   "as "
                   "--modifiers rsuper-rshift or --modifiers hyper; for edit and remove, --name will do.";
        if (auto found = words.find(error.text); found != words.end())
            return error.text + " is missing. It must be " + found->second + ".";
    }
    return error.message();
}

std::string message(ExportRefusal refusal, ExportKind kind, bool named) {
    switch (refusal) {
        case ExportRefusal::notAbsolute:
            return "-f must name a file, with no .. climbing above the top folder.";
        case ExportRefusal::exists:
            return "A file is already there. orvanta never replaces a file, so give -f a new name.";
        case ExportRefusal::noFolder:
            return "The folder for -f is not there. Name a file in a folder that exists.";
        case ExportRefusal::wrongExtension:
            switch (kind) {
                case ExportKind::layers:
                    return "-f must end in .orvantalayer or .json.";
                case ExportKind::theme:
                    return "-f must end in .orvantatheme.";
                case ExportKind::sheet:
                    return "-f must end in .orvantasheet.";
            }
            break;
        case ExportRefusal::insideOrvanta:
            return "Orvanta never writes inside its own app or its own folder. Give -f a file somewhere "
                   "else.";
        case ExportRefusal::nothingToExport:
            switch (kind) {
                case ExportKind::layers:
                    return named ? "No layer has that name or those modifiers. Run orvanta layers list to "
                                   "see them."
                                 : "There are no layers to export yet. Add one in Orvanta's Settings, in "
                                   "Layers.";
                case ExportKind::theme:
                    return "No theme has that name or id. Run orvanta themes list to see them.";
                case ExportKind::sheet:
                    return "That app's cheatsheet has no changes to export. Run orvanta sheets list to see "
                           "the ones "
                           "there are.";
            }
            break;
        case ExportRefusal::couldNotWrite:
            return std::string(orvanta::message(refusal));
        case ExportRefusal::onNetwork:
            return "-f must be on this computer. Orvanta never writes on a network folder, so name a file in "
                   "a "
                   "folder here.";
        case ExportRefusal::hiddenFolder:
            return "Orvanta never writes into a hidden folder of your home folder. Give -f a file somewhere "
                   "else.";
    }
    return std::string(orvanta::message(refusal));
}

std::string notReadable(ExportKind kind) {
    switch (kind) {
        case ExportKind::layers:
            return "That file holds no layers Orvanta can read. Choose a .orvantalayer file Orvanta "
                   "exported.";
        case ExportKind::theme:
            return "That file is not a theme Orvanta can read. Choose a .orvantatheme file Orvanta exported.";
        case ExportKind::sheet:
            return "That file is not a cheatsheet Orvanta can read. Choose a .orvantasheet file Orvanta "
                   "exported.";
    }
    return {};
}

std::string versionLine(const std::optional<std::string>& shortVersion,
                        const std::optional<std::string>& build) {
    if (shortVersion && build)
        return "orvanta " + *shortVersion + " (" + *build + ")";
    if (shortVersion)
        return "orvanta " + *shortVersion;
    if (build)
        return "orvanta, build " + *build;
    return "orvanta, a development build";
}

std::string sheetUnreadable(std::string_view app) {
    return "Orvanta's cheatsheet file for " + std::string(app) +
           " could not be read, so nothing was listed or exported. Open Orvanta's Settings, Cheatsheets, to "
           "see why.";
}

std::string notInstalled() {
    std::string_view host = Brand::siteURL;
    if (const std::size_t scheme = host.find("://"); scheme != std::string_view::npos)
        host.remove_prefix(scheme + 3);
    host = host.substr(0, host.find('/'));
    return "Orvanta is not installed. Get it at " + std::string(host) + ".";
}

}  // namespace orvanta::CommandLineInterface

#include "core/automation/automation_command.h"

#include <fmt/format.h>

#include "core/automation/key_name.h"
#include "core/brand.h"

namespace orvanta {

std::string_view rawValue(ExportKind kind) {
    switch (kind) {
        case ExportKind::layers:
            return "layers";
        case ExportKind::theme:
            return "theme";
        case ExportKind::sheet:
            return "sheet";
    }
    return "";
}

std::optional<ExportKind> exportKindFromRaw(std::string_view raw) {
    for (ExportKind kind : {ExportKind::layers, ExportKind::theme, ExportKind::sheet})
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

const std::array<NamedPosition, 9>& allNamedPositions() {
    static const std::array<NamedPosition, 9> all{
        NamedPosition::top,      NamedPosition::bottom,     NamedPosition::left,
        NamedPosition::right,    NamedPosition::center,     NamedPosition::topLeft,
        NamedPosition::topRight, NamedPosition::bottomLeft, NamedPosition::bottomRight,
    };
    return all;
}

std::string_view rawValue(NamedPosition position) {
    switch (position) {
        case NamedPosition::top:
            return "top";
        case NamedPosition::bottom:
            return "bottom";
        case NamedPosition::left:
            return "left";
        case NamedPosition::right:
            return "right";
        case NamedPosition::center:
            return "center";
        case NamedPosition::topLeft:
            return "topLeft";
        case NamedPosition::topRight:
            return "topRight";
        case NamedPosition::bottomLeft:
            return "bottomLeft";
        case NamedPosition::bottomRight:
            return "bottomRight";
    }
    return "";
}

std::optional<NamedPosition> namedPositionFromRaw(std::string_view raw) {
    for (NamedPosition position : allNamedPositions())
        if (rawValue(position) == raw)
            return position;
    return std::nullopt;
}

const std::array<std::string_view, 10>& ShowOptions::parameterNames() {
    // "seconds" is a person's way of writing hideAfterMS; it is written back as hideAfterMS.
    static const std::array<std::string_view, 10> names{"position",  "x:y",    "width", "screen",
                                                        "theme",     "fill",   "blank", "hideAfterMS",
                                                        "fadeOutMS", "seconds"};
    return names;
}

const std::string& AutomationCommand::tooManyApps() {
    static const std::string sentence =
        fmt::format("A command may name at most {} apps. Name fewer.", maxApps);
    return sentence;
}

std::string_view AutomationCommand::verb() const {
    static constexpr std::string_view verbs[] = {
        "show",        "hide",       "toggle",       "profile", "theme",  "layer/show",  "layer/reset",
        "layer/store", "layer/edit", "layer/remove", "export",  "import", "clickToType",
    };
    return verbs[value.index()];
}

bool AutomationCommand::isAllowed(AutomationSource source) const {
    const std::string_view name = verb();
    if (name == "export" || name == "import")
        return source != AutomationSource::notification;
    if (name == "clickToType")
        return source == AutomationSource::intent;
    return true;
}

std::set<std::string> AutomationCommand::appsNamed() const {
    std::set<std::string> apps;
    const auto add = [&apps](const KeyAssignment& assignment) {
        if (const auto* app = std::get_if<KeyAssignment::App>(&assignment.value))
            apps.insert(app->bundleID);
    };
    const auto addAll = [&add](const KeyAssignments& keys) {
        for (const auto& [key, assignment] : keys)
            add(assignment);
    };
    if (const auto* show = std::get_if<Show>(&value); show && show->layer)
        addAll(show->layer->keys);
    else if (const auto* toggle = std::get_if<Toggle>(&value); toggle && toggle->layer)
        addAll(toggle->layer->keys);
    else if (const auto* layerShow = std::get_if<LayerShow>(&value))
        addAll(layerShow->layer.keys);
    else if (const auto* store = std::get_if<LayerStore>(&value))
        addAll(store->layer.keys);
    else if (const auto* edit = std::get_if<LayerEdit>(&value))
        for (const auto& [key, change] : edit->changes)
            if (change)
                add(*change);
    return apps;
}

const std::map<std::string, std::string, std::less<>>& AutomationError::expectations() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"position",
         "one of top, bottom, left, right, center, topLeft, topRight, bottomLeft, bottomRight, or x:y in "
         "points "
         "from the top left of the screen's usable area, the part the desktop's panels leave free"},
        {"x:y",
         "two numbers written x:y, in points from the top left of the screen's usable area, the part the "
         "desktop's panels leave free"},
        {"width", "a number of points, at least 300. More than 4000 reads as 4000"},
        {"screen",
         "a display's number or part of its name. With no such display, the board stays on its own"},
        {"theme", "a theme's name or id"},
        {"fill", "visible, dimmed or blank"},
        {"blank", "1 or 0"},
        {"hideAfterMS", "a whole number of milliseconds, 0 or more. More than 3600000 reads as 3600000"},
        {"fadeOutMS", "a whole number of milliseconds, 0 or more. More than 10000 reads as 10000"},
        {"name", "the name of a layer, a theme or a profile, not empty"},
        {"modifiers", "modifier keys such as rsuper-rshift, lsuper, ctrl-alt or hyper"},
        {"app", "a desktop id such as org.gnome.TextEditor"},
        {"holdDelay", "a number of seconds, 0 or more. More than 5 reads as 5"},
        {"what", "layers, theme or sheet"},
        {"file", "an absolute path that starts with /"},
        {"on", "1 or 0"},
        {"seconds", "a number of seconds, 0 or more. More than 3600 reads as 3600"},
    };
    return table;
}

std::string AutomationError::safeVerb(std::string_view verb) {
    if (verb.empty() || verb.size() > 32)
        return {};
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(verb.front()))
        return {};
    for (char c : verb)
        if (!letter(c) && c != '/')
            return {};
    return std::string(verb);
}

std::optional<std::string> detailSentence(const AutomationError& error) {
    switch (error.detail) {
        case AutomationError::Detail::givenTwice:
            return error.text + " is given twice. Give it once.";
        case AutomationError::Detail::textTooLong:
            return "The text for the key " + KeyName::spoken(error.text) + " is too long. Give at most " +
                   std::to_string(KeyAssignment::maxWords) + " characters.";
        case AutomationError::Detail::none:
            break;
    }
    return std::nullopt;
}

std::string AutomationError::message() const {
    const std::string brand(Brand::name);
    const std::string safe = safeVerb(text);
    const std::string verbWords = safe.empty() ? std::string("That command") : safe;
    switch (kind) {
        case Kind::unknownVerb: {
            std::string sentence = safe.empty() ? "That is not an " + brand + " command."
                                                : safe + " is not an " + brand + " command.";
            return sentence +
                   " The commands are show, hide, toggle, profile, theme, layer/show, layer/reset, "
                   "layer/store, "
                   "layer/edit, layer/remove, export and import.";
        }
        case Kind::missing: {
            if (text == "modifiers")
                return "modifiers is missing. Every " + brand +
                       " layer is held on modifier keys, so give them, such as rsuper-rshift or hyper; for "
                       "layer/edit and layer/remove the layer's name will do.";
            const auto& table = expectations();
            if (auto found = table.find(text); found != table.end())
                return text + " is missing. It must be " + found->second + ".";
            return "A parameter is missing.";
        }
        case Kind::badValue: {
            if (auto sentence = detailSentence(*this))
                return *sentence;
            const auto& table = expectations();
            if (auto found = table.find(text); found != table.end())
                return text + " must be " + found->second + ".";
            if (auto key = KeyName::canonical(text); key && *key == text)
                return "The key " + KeyName::spoken(text) +
                       " must be given once, as text, s:symbol, a:desktop.id or s:symbol|text, with at most "
                       "120 "
                       "characters of text.";
            return "A parameter has a value that does not fit.";
        }
        case Kind::notAllowed:
            if (text == "clickToType")
                return verbWords + " works only from the desktop's intents on the session bus.";
            if (text == "export" || text == "import")
                return verbWords + " works only from an " + std::string(Brand::urlScheme) +
                       ":// link or the command-line tool, never from a notification.";
            return verbWords + " is not available from here.";
        case Kind::badArgument:
            return text;
        case Kind::tooLarge:
            return "The command is too large. Send at most 16384 bytes, 200 parameters, 80 keys and 2000 "
                   "characters in a value.";
    }
    return {};
}

std::string_view caseName(AutomationError::Kind kind) {
    switch (kind) {
        case AutomationError::Kind::unknownVerb:
            return "unknownVerb";
        case AutomationError::Kind::missing:
            return "missing";
        case AutomationError::Kind::badValue:
            return "badValue";
        case AutomationError::Kind::notAllowed:
            return "notAllowed";
        case AutomationError::Kind::badArgument:
            return "badArgument";
        case AutomationError::Kind::tooLarge:
            return "tooLarge";
    }
    return "";
}

}  // namespace orvanta

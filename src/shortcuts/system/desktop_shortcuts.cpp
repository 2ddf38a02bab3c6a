#include "shortcuts/system/desktop_shortcuts.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "core/shortcuts/desktop_accelerator.h"
#include "shortcuts/keybindings/xml_tags.h"
#include "system/files/regular_file.h"
#include "system/paths/xdg_paths.h"

namespace orvanta {
namespace DesktopShortcuts {
namespace {

// Room for this many accelerators of one setting between two rows' ids.
constexpr int64_t perRow = 16;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The value's fields split at commas that no backslash escapes, with the escapes taken out.
std::vector<std::string> fields(std::string_view value) {
    std::vector<std::string> result(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ',') {
            result.back() += ',';
            ++i;
        } else if (value[i] == ',' && result.size() < 3) {
            result.emplace_back();
        } else {
            result.back() += value[i];
        }
    }
    return result;
}

// Several shortcuts of one action are written with a literal "\t" between them.
std::vector<std::string_view> alternatives(std::string_view text) {
    std::vector<std::string_view> result;
    while (true) {
        const std::size_t at = text.find("\\t");
        result.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return result;
        text.remove_prefix(at + 2);
    }
}

// A command as a person reads it, never its cut command line: what a launcher opens ("exo-open --launch
// WebBrowser" reads "Web browser"), else the program's own name without its folder, its arguments and
// the variables set before it ("env LANG=C /usr/bin/xfdesktop --menu" reads "xfdesktop").
std::string commandName(std::string_view command) {
    std::vector<std::string_view> words;
    while (!(command = trimmed(command)).empty()) {
        const std::size_t end = command.find_first_of(" \t");
        words.push_back(command.substr(0, end));
        command.remove_prefix(end == std::string_view::npos ? command.size() : end);
    }
    std::size_t first = 0;
    while (first < words.size() &&
           (words[first] == "env" || words[first].find('=') != std::string_view::npos))
        ++first;
    if (first == words.size())
        return {};
    std::string_view program = words[first];
    if (const std::size_t slash = program.rfind('/'); slash != std::string_view::npos)
        program.remove_prefix(slash + 1);
    if (program == "exo-open") {
        const auto launch =
            std::find(words.begin() + static_cast<std::ptrdiff_t>(first), words.end(), "--launch");
        if (launch != words.end() && launch + 1 != words.end()) {
            // "TerminalEmulator" reads "Terminal emulator".
            std::string kind;
            for (const char c : *(launch + 1)) {
                if (std::isupper(static_cast<unsigned char>(c)) && !kind.empty()) {
                    kind += ' ';
                    kind += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                } else {
                    kind += c;
                }
            }
            return kind;
        }
    }
    // Xfce's own programs read by what follows the desktop's prefix: "xfce4-appfinder" reads "Appfinder",
    // which fits a function key's cap where the whole name would be cut to nothing.
    constexpr std::string_view xfcePrefix = "xfce4-";
    if (program.starts_with(xfcePrefix) && program.size() > xfcePrefix.size()) {
        std::string words(program.substr(xfcePrefix.size()));
        std::replace(words.begin(), words.end(), '-', ' ');
        words.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(words.front())));
        return words;
    }
    return std::string(program);
}

}  // namespace

std::span<const GnomeKey> gnomeKeys() {
    static constexpr std::string_view wm = "org.gnome.desktop.wm.keybindings";
    static constexpr std::string_view shell = "org.gnome.shell.keybindings";
    static constexpr std::string_view media = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr std::array keys{
        GnomeKey{shell, "toggle-overview", "Show the overview"},
        GnomeKey{shell, "toggle-application-view", "Show all apps"},
        GnomeKey{shell, "toggle-message-tray", "Show the notification list"},
        GnomeKey{shell, "focus-active-notification", "Focus the active notification"},
        GnomeKey{shell, "toggle-quick-settings", "Toggle quick settings"},
        GnomeKey{wm, "panel-run-dialog", "Show the run command prompt"},
        GnomeKey{wm, "switch-applications", "Switch applications"},
        GnomeKey{wm, "switch-applications-backward", "Switch applications backward"},
        GnomeKey{wm, "switch-windows", "Switch windows"},
        GnomeKey{wm, "switch-windows-backward", "Switch windows backward"},
        GnomeKey{wm, "switch-group", "Switch windows of an application"},
        GnomeKey{wm, "switch-group-backward", "Switch windows of an application backward"},
        GnomeKey{wm, "switch-panels", "Switch system controls"},
        GnomeKey{wm, "cycle-windows", "Switch windows directly"},
        GnomeKey{wm, "cycle-group", "Switch windows of an app directly"},
        GnomeKey{wm, "cycle-panels", "Switch system controls directly"},
        GnomeKey{wm, "show-desktop", "Hide all normal windows"},
        GnomeKey{wm, "switch-input-source", "Switch to next input source"},
        GnomeKey{wm, "switch-input-source-backward", "Switch to previous input source"},
        GnomeKey{wm, "activate-window-menu", "Activate the window menu"},
        GnomeKey{wm, "toggle-fullscreen", "Toggle fullscreen mode"},
        GnomeKey{wm, "toggle-maximized", "Toggle maximization state"},
        GnomeKey{wm, "maximize", "Maximize window"},
        GnomeKey{wm, "unmaximize", "Restore window"},
        GnomeKey{wm, "minimize", "Hide window"},
        GnomeKey{wm, "close", "Close window"},
        GnomeKey{wm, "begin-move", "Move window"},
        GnomeKey{wm, "begin-resize", "Resize window"},
        GnomeKey{wm, "toggle-on-all-workspaces", "Toggle window on all workspaces or one"},
        GnomeKey{wm, "raise-or-lower", "Raise window if covered, otherwise lower it"},
        GnomeKey{wm, "raise", "Raise window above other windows"},
        GnomeKey{wm, "lower", "Lower window below other windows"},
        GnomeKey{wm, "maximize-vertically", "Maximize window vertically"},
        GnomeKey{wm, "maximize-horizontally", "Maximize window horizontally"},
        GnomeKey{wm, "switch-to-workspace-1", "Switch to workspace 1"},
        GnomeKey{wm, "switch-to-workspace-2", "Switch to workspace 2"},
        GnomeKey{wm, "switch-to-workspace-3", "Switch to workspace 3"},
        GnomeKey{wm, "switch-to-workspace-4", "Switch to workspace 4"},
        GnomeKey{wm, "switch-to-workspace-last", "Switch to last workspace"},
        GnomeKey{wm, "switch-to-workspace-left", "Move to workspace on the left"},
        GnomeKey{wm, "switch-to-workspace-right", "Move to workspace on the right"},
        GnomeKey{wm, "switch-to-workspace-up", "Move to workspace above"},
        GnomeKey{wm, "switch-to-workspace-down", "Move to workspace below"},
        GnomeKey{wm, "move-to-workspace-1", "Move window to workspace 1"},
        GnomeKey{wm, "move-to-workspace-2", "Move window to workspace 2"},
        GnomeKey{wm, "move-to-workspace-3", "Move window to workspace 3"},
        GnomeKey{wm, "move-to-workspace-4", "Move window to workspace 4"},
        GnomeKey{wm, "move-to-workspace-last", "Move window to last workspace"},
        GnomeKey{wm, "move-to-workspace-left", "Move window one workspace to the left"},
        GnomeKey{wm, "move-to-workspace-right", "Move window one workspace to the right"},
        GnomeKey{wm, "move-to-workspace-up", "Move window one workspace up"},
        GnomeKey{wm, "move-to-workspace-down", "Move window one workspace down"},
        GnomeKey{wm, "move-to-monitor-left", "Move window one monitor to the left"},
        GnomeKey{wm, "move-to-monitor-right", "Move window one monitor to the right"},
        GnomeKey{wm, "move-to-monitor-up", "Move window one monitor up"},
        GnomeKey{wm, "move-to-monitor-down", "Move window one monitor down"},
        GnomeKey{shell, "switch-to-application-1", "Switch to application 1"},
        GnomeKey{shell, "switch-to-application-2", "Switch to application 2"},
        GnomeKey{shell, "switch-to-application-3", "Switch to application 3"},
        GnomeKey{shell, "switch-to-application-4", "Switch to application 4"},
        GnomeKey{shell, "show-screenshot-ui", "Take a screenshot interactively"},
        GnomeKey{shell, "screenshot", "Take a screenshot"},
        GnomeKey{shell, "screenshot-window", "Take a screenshot of a window"},
        GnomeKey{shell, "show-screen-recording-ui", "Record a screencast interactively"},
        GnomeKey{media, "screensaver", "Lock screen"},
        GnomeKey{media, "logout", "Log out"},
        GnomeKey{media, "terminal", "Launch terminal"},
        GnomeKey{media, "home", "Home folder"},
        GnomeKey{media, "www", "Launch web browser"},
        GnomeKey{media, "email", "Launch email client"},
        GnomeKey{media, "calculator", "Launch calculator"},
        GnomeKey{media, "search", "Search"},
        GnomeKey{media, "control-center", "Settings"},
        GnomeKey{media, "help", "Launch help browser"},
        GnomeKey{media, "screenreader", "Turn screen reader on or off"},
        GnomeKey{media, "magnifier", "Turn zoom on or off"},
        GnomeKey{media, "magnifier-zoom-in", "Zoom in"},
        GnomeKey{media, "magnifier-zoom-out", "Zoom out"},
        GnomeKey{media, "on-screen-keyboard", "Turn on-screen keyboard on or off"},
        GnomeKey{media, "increase-text-size", "Increase text size"},
        GnomeKey{media, "decrease-text-size", "Decrease text size"},
        GnomeKey{media, "toggle-contrast", "High contrast on or off"},
        GnomeKey{media, "volume-mute", "Volume mute"},
        GnomeKey{media, "volume-down", "Volume down"},
        GnomeKey{media, "volume-up", "Volume up"},
        GnomeKey{media, "play", "Play (or play/pause)"},
        GnomeKey{media, "pause", "Pause playback"},
        GnomeKey{media, "stop", "Stop playback"},
        GnomeKey{media, "previous", "Previous track"},
        GnomeKey{media, "next", "Next track"},
    };
    return keys;
}

std::vector<SystemShortcut> gnome(DesktopSettings& settings) {
    std::vector<SystemShortcut> list;
    int64_t row = 0;
    for (const GnomeKey& key : gnomeKeys()) {
        ++row;
        const auto accelerators = settings.accelerators(key.schema, key.key);
        if (!accelerators)
            continue;
        int64_t index = 0;
        for (const std::string& text : *accelerators) {
            if (index == perRow)
                break;
            if (const auto signature = DesktopAccelerator::gtk(text))
                list.push_back({row * perRow + index++, std::string(key.name), *signature, true});
        }
    }
    // Custom shortcuts: a list of paths, each holding a name, a command and one binding.
    constexpr std::size_t maxCustom = 256;
    const auto paths = settings.accelerators("org.gnome.settings-daemon.plugins.media-keys", gnomeCustomList);
    for (std::size_t i = 0; paths && i < paths->size() && i < maxCustom; ++i) {
        ++row;
        const std::string& path = (*paths)[i];
        if (!isSettingsPath(path))
            continue;
        const auto binding = settings.relocatedString(gnomeCustomSchema, path, "binding");
        const auto signature = binding ? DesktopAccelerator::gtk(*binding) : std::nullopt;
        if (!signature)
            continue;
        std::string name = settings.relocatedString(gnomeCustomSchema, path, "name").value_or("");
        if (trimmed(name).empty())
            name = settings.relocatedString(gnomeCustomSchema, path, "command").value_or("");
        if (trimmed(name).empty())
            continue;
        list.push_back({row * perRow, std::string(trimmed(name)), *signature, true});
    }
    return SystemShortcuts::merge(list, {}, {}, {});
}

bool isSettingsPath(std::string_view path) {
    return path.size() >= 2 && path.front() == '/' && path.back() == '/' &&
           path.find("//") == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

std::vector<SystemShortcut> kde(std::string_view text) {
    std::vector<SystemShortcut> list;
    int64_t row = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '[' || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const std::string_view action = trimmed(line.substr(0, equals));
        // A line without an action names nothing a person could recognise.
        if (action.empty() || action.starts_with("_k_"))
            continue;
        const std::vector<std::string> parts = fields(line.substr(equals + 1));
        ++row;
        const std::string name = parts.size() >= 3 && !trimmed(parts[2]).empty()
                                     ? std::string(trimmed(parts[2]))
                                     : std::string(action);
        int64_t index = 0;
        for (std::string_view alternative : alternatives(parts[0])) {
            if (index == perRow)
                break;
            if (const auto signature = DesktopAccelerator::kde(trimmed(alternative)))
                list.push_back({row * perRow + index++, name, *signature, true});
        }
    }
    return SystemShortcuts::merge(list, {}, {}, {});
}

std::vector<SystemShortcut> xfce(std::string_view xml) {
    const auto tags = XMLTags::collect(xml);
    if (!tags)
        return {};
    struct Entry {
        std::string accelerator;
        std::string name;
    };
    // channel > group (commands, xfwm4) > list (default, custom) > entry
    std::map<std::pair<std::string, std::string>, std::vector<Entry>> lists;
    std::set<std::string> overriding;
    std::vector<std::string> path;
    for (const XMLTags::Tag& tag : *tags) {
        if (tag.name != "property" && tag.name != "channel")
            continue;
        if (tag.kind == XMLTags::Tag::Kind::end) {
            if (!path.empty())
                path.pop_back();
            continue;
        }
        if (tag.kind != XMLTags::Tag::Kind::start)
            continue;
        const auto attribute = [&tag](const char* name) {
            const auto found = tag.attributes.find(name);
            return found == tag.attributes.end() ? std::string() : found->second;
        };
        path.push_back(tag.name == "channel" ? std::string() : attribute("name"));
        if (path.size() != 4)
            continue;
        const std::string& group = path[1];
        const std::string& list = path[2];
        if ((group != "commands" && group != "xfwm4") || (list != "default" && list != "custom"))
            continue;
        if (path[3] == "override") {
            if (list == "custom" && attribute("value") == "true")
                overriding.insert(group);
            continue;
        }
        std::string name = group == "commands" ? commandName(attribute("value")) : attribute("value");
        if (group == "xfwm4") {
            // "close_window_key" reads "Close window".
            if (name.ends_with("_key"))
                name.resize(name.size() - 4);
            std::replace(name.begin(), name.end(), '_', ' ');
            if (!name.empty())
                name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
        }
        if (!name.empty())
            lists[{group, list}].push_back({path[3], std::move(name)});
    }
    std::vector<SystemShortcut> found;
    int64_t row = 0;
    for (const char* group : {"xfwm4", "commands"}) {
        const std::string list = overriding.contains(group) ? "custom" : "default";
        for (const Entry& entry : lists[{group, list}]) {
            ++row;
            if (const auto signature = DesktopAccelerator::gtk(entry.accelerator))
                found.push_back({row * perRow, entry.name, *signature, true});
        }
    }
    return SystemShortcuts::merge(found, {}, {}, {});
}

Desktop desktop(std::string_view currentDesktop) {
    while (true) {
        const std::size_t colon = currentDesktop.find(':');
        const std::string_view name = currentDesktop.substr(0, colon);
        if (name == "GNOME" || name == "GNOME-Classic" || name == "GNOME-Flashback")
            return Desktop::gnome;
        if (name == "KDE")
            return Desktop::kde;
        if (name == "XFCE")
            return Desktop::xfce;
        if (colon == std::string_view::npos)
            return Desktop::other;
        currentDesktop.remove_prefix(colon + 1);
    }
}

std::vector<SystemShortcut> current() {
    const char* names = std::getenv("XDG_CURRENT_DESKTOP");
    switch (desktop(names != nullptr ? names : "")) {
        case Desktop::gnome: {
            GioDesktopSettings settings;
            return gnome(settings);
        }
        case Desktop::kde: {
            // The file is small; a larger one is not this desktop's.
            const auto text = readRegularFile(XDGPaths::configHome() / "kglobalshortcutsrc", 1'048'576);
            if (!text)
                return {};
            return kde(*text);
        }
        case Desktop::xfce: {
            // The person's own file, else the one the desktop ships.
            const std::string relative = "xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml";
            for (const auto& folder : {XDGPaths::configHome(), std::filesystem::path("/etc/xdg")}) {
                const auto text = readRegularFile(folder / relative, 1'048'576);
                if (text)
                    return xfce(*text);
            }
            return {};
        }
        case Desktop::other:
            break;
    }
    return {};
}

}  // namespace DesktopShortcuts

std::optional<std::vector<std::string>> GioDesktopSettings::accelerators(std::string_view schemaID,
                                                                         std::string_view key) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr)
        return std::nullopt;
    const std::string schemaName(schemaID), keyName(key);
    std::unique_ptr<GSettingsSchema, decltype(&g_settings_schema_unref)> schema(
        g_settings_schema_source_lookup(source, schemaName.c_str(), TRUE), &g_settings_schema_unref);
    if (!schema || !g_settings_schema_has_key(schema.get(), keyName.c_str()))
        return std::nullopt;
    std::unique_ptr<GSettings, decltype(&g_object_unref)> settings(
        g_settings_new_full(schema.get(), nullptr, nullptr), &g_object_unref);
    std::unique_ptr<GVariant, decltype(&g_variant_unref)> value(
        g_settings_get_value(settings.get(), keyName.c_str()), &g_variant_unref);
    std::vector<std::string> result;
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING_ARRAY)) {
        gsize count = 0;
        const gchar** strings = g_variant_get_strv(value.get(), &count);
        for (gsize i = 0; i < count; ++i)
            result.emplace_back(strings[i]);
        g_free(strings);
    } else if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) {
        const gchar* text = g_variant_get_string(value.get(), nullptr);
        if (text != nullptr && *text != '\0')
            result.emplace_back(text);
    }
    return result;
}

std::optional<std::string> GioDesktopSettings::relocatedString(std::string_view schemaID,
                                                               std::string_view path, std::string_view key) {
    // GSettings ends the process on a malformed path: the path comes from the person's settings.
    if (!DesktopShortcuts::isSettingsPath(path))
        return std::nullopt;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr)
        return std::nullopt;
    const std::string schemaName(schemaID), pathName(path), keyName(key);
    std::unique_ptr<GSettingsSchema, decltype(&g_settings_schema_unref)> schema(
        g_settings_schema_source_lookup(source, schemaName.c_str(), TRUE), &g_settings_schema_unref);
    if (!schema || g_settings_schema_get_path(schema.get()) != nullptr ||
        !g_settings_schema_has_key(schema.get(), keyName.c_str()))
        return std::nullopt;
    std::unique_ptr<GSettings, decltype(&g_object_unref)> settings(
        g_settings_new_full(schema.get(), nullptr, pathName.c_str()), &g_object_unref);
    std::unique_ptr<GVariant, decltype(&g_variant_unref)> value(
        g_settings_get_value(settings.get(), keyName.c_str()), &g_variant_unref);
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING))
        return std::nullopt;
    return std::string(g_variant_get_string(value.get(), nullptr));
}

}  // namespace orvanta

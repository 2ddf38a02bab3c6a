#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/automation/automation_command.h"
#include "core/automation/export_path.h"

namespace orvanta {

// What one run of the command-line tool does.
struct CommandLineAction {
    struct Send {
        AutomationCommand command;
        bool operator==(const Send&) const = default;
    };
    struct ListLayers {
        bool json = false;
        bool operator==(const ListLayers&) const = default;
    };
    struct ListThemes {
        bool json = false;
        bool operator==(const ListThemes&) const = default;
    };
    struct ListSheets {
        bool json = false;
        bool operator==(const ListSheets&) const = default;
    };
    struct ExportLayers {
        std::optional<std::string> name;
        std::string file;
        bool operator==(const ExportLayers&) const = default;
    };
    struct ExportTheme {
        std::optional<std::string> name;
        std::string file;
        bool operator==(const ExportTheme&) const = default;
    };
    struct ExportSheet {
        std::string app;
        std::string file;
        bool operator==(const ExportSheet&) const = default;
    };
    struct Help {
        std::optional<std::string> topic;
        bool operator==(const Help&) const = default;
    };
    struct Version {
        bool operator==(const Version&) const = default;
    };
    std::variant<Send, ListLayers, ListThemes, ListSheets, ExportLayers, ExportTheme, ExportSheet, Help,
                 Version>
        value;
    bool operator==(const CommandLineAction&) const = default;
};

// How many installed applications carry a name.
struct AppMatch {
    enum class Kind : uint8_t { one, none, several };
    Kind kind = Kind::none;
    std::string id;  // for one
    static AppMatch one(std::string id) { return {Kind::one, std::move(id)}; }
    static AppMatch none() { return {}; }
    static AppMatch several() { return {Kind::several, {}}; }
    bool operator==(const AppMatch&) const = default;
};

// The grammar of the `orvanta` tool and every text it prints. Pure: it looks only at the arguments and
// the context it is given.
namespace CommandLineInterface {

enum class Exit : int32_t { done = 0, badArguments = 1, notInstalled = 2, fileProblem = 3, notDelivered = 5 };
std::optional<Exit> exitFromRaw(int32_t raw);

inline constexpr double handOverSeconds = 5.0;

struct Context {
    std::string currentDirectory;
    std::string home;
    std::function<AppMatch(const std::string&)> resolveApps;
};

std::expected<CommandLineAction, AutomationError> parse(std::span<const std::string> arguments,
                                                        const Context& context);

const std::array<std::string_view, 9>& topics();
std::vector<std::string> importExtensions(ExportKind kind);
std::optional<ExportKind> importKind(std::string_view path);

// The texts.
const std::string& usage();
std::string help(const std::optional<std::string>& topic);
std::string message(const AutomationError& error);
std::string message(ExportRefusal refusal, ExportKind kind, bool named);
std::string notReadable(ExportKind kind);
std::string versionLine(const std::optional<std::string>& shortVersion,
                        const std::optional<std::string>& build);
std::string shown(std::string_view text);

std::string notInstalled();
inline constexpr std::string_view notDelivered =
    "Orvanta did not take the command within 5 seconds. Open Orvanta, then try again.";
// The program takes at most 20 commands a second and drops the rest unread.
inline constexpr std::string_view droppedInBurst =
    "Orvanta dropped the command: it came in a burst of more than 20 commands a second. Wait a moment, "
    "then try again.";
// The program is not running and cannot be started here, or cannot be reached at all: said at once.
inline constexpr std::string_view noDisplay =
    "Orvanta is not running and cannot be started here: there is no X display. Run orvanta in your desktop "
    "session, or set DISPLAY.";
inline constexpr std::string_view noSessionBus =
    "Orvanta cannot be reached: there is no session bus here. Run orvanta in your desktop session, or set "
    "DBUS_SESSION_BUS_ADDRESS.";
inline constexpr std::string_view noLayers =
    "No layers yet. Add one in Orvanta's Settings, in Layers, or with orvanta layers store.";
inline constexpr std::string_view noSheets =
    "No changed cheatsheets yet. Change one in Orvanta's Settings, in Cheatsheets.";
inline constexpr std::string_view layersUnreadable =
    "Orvanta's layers file could not be read, so nothing was listed or exported. Open Orvanta's Settings, "
    "Layers, to see why.";
// A cheatsheet file that is there but cannot be read, named by its application.
std::string sheetUnreadable(std::string_view app);
inline constexpr std::string_view unreadableFile =
    "That file could not be read. Check its name, and that it is a file.";

}  // namespace CommandLineInterface

}  // namespace orvanta

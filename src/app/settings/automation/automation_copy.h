#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta::AutomationCopy {

struct Example {
    std::string title;
    std::string url;
};

inline constexpr std::string_view paneTitle = "Automation";
inline constexpr std::string_view linksHeader = "Links";
const std::string& linksIntro();
const std::vector<Example>& examples();
inline constexpr std::string_view copy = "Copy";
inline constexpr std::string_view copied = "Copied";
std::string copyLink(std::string_view title);
inline constexpr std::string_view toolHeader = "Command-line tool";
inline constexpr std::string_view notInstalled = "Not installed";
std::string installed(std::string_view path);
std::string blocked(std::string_view folder);
inline constexpr std::string_view install = "Install Command-Line Tool";
inline constexpr std::string_view remove = "Remove";
inline constexpr std::string_view removeLabel = "Remove the command-line tool";
const std::string& toolIntro();
const std::string& pathNote();
inline constexpr std::string_view pathLine = "export PATH=\"$HOME/.local/bin:$PATH\"";
inline constexpr std::string_view copyPathLine = "Copy the line for ~/.bashrc";
const std::string& noTool();
std::string noFolder(std::string_view folder);
std::string couldNotLink(std::string_view folder);
std::string couldNotRemove(std::string_view folder);
std::string leftAside(std::string_view path);
inline constexpr std::string_view developersHeader = "For developers";
inline constexpr std::string_view notificationsIntro =
    "Apps that cannot open links can send a session-bus signal with the same parameters in its entries, such "
    "as:";
inline constexpr std::string_view copyNotification = "Copy the notification's name";
const std::string& helperName();
const std::string& helperIntro();
inline constexpr std::string_view saveHelper = "Save Helper File\u2026";
inline constexpr std::string_view saveHelperLabel = "Save the helper file";
std::string helperSaved(std::string_view path);
const std::string& noHelper();
const std::string& couldNotSaveHelper();
inline constexpr std::string_view footer =
    "Automation can change what the overlay shows. It never types or presses keys for you, and layers it "
    "adds "
    "stay off until you turn them on in Layers.";

// The intents interface on the session bus: what it is, its methods as a developer reads them, and a
// command that calls one.
const std::string& intentsIntro();
std::vector<std::string> intentMethods();
const std::string& intentsCommand();
inline constexpr std::string_view copyIntentsCommand = "Copy the command that sets a theme";

// The notification's name the pane offers, and the whole command that sends it.
const std::string& notificationName();
const std::string& notificationCommand();

}  // namespace orvanta::AutomationCopy

#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Starts applications the way the desktop's launchers do: from their desktop entry.
namespace DesktopLauncher {

// The program and arguments of an entry's Exec line: words split at blanks, double quotes grouping
// (with \", \`, \$ and \\ inside them), field codes dropped (%f %F %u %U and the others; %% is a
// percent sign). None when the line is empty or a quote is left open.
std::optional<std::vector<std::string>> arguments(std::string_view exec);

// Starts the application of the entry file, detached from this program; false when the entry cannot
// be read or the program cannot be started.
bool launch(const std::filesystem::path& entryFile);

}  // namespace DesktopLauncher
}  // namespace orvanta

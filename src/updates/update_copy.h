#pragma once
#include <string>
#include <string_view>

namespace orvanta {

struct UpdateState;

// Every text of the updater a person reads: status lines, failure sentences, button and menu titles.
namespace UpdateCopy {
const std::string& idle();
inline constexpr std::string_view checking = "Checking for updates";
const std::string& upToDate();
inline constexpr std::string_view off = "Automatic checks are off. Click Check Now to look for an update.";
const std::string& unreachable();
const std::string& untrusted();
const std::string& didNotVerify();
const std::string& changed();
const std::string& tooLarge();
const std::string& notTheVersion();
const std::string& unfinished();
const std::string& otherArchitecture();
inline constexpr std::string_view automatic = "Check for updates automatically";
inline constexpr std::string_view checkNow = "Check Now";
inline constexpr std::string_view showInFileManager = "Show in File Manager";
inline constexpr std::string_view checkForUpdates = "Check for Updates…";

std::string ready(std::string_view version);
std::string installButton(std::string_view version);
std::string installMenu(std::string_view version);
// `folder` is already written for reading (the home folder as "~").
std::string installerDidNotOpen(std::string_view file, std::string_view folder);

// The status line for a state; `automatic` is the person's automatic-check setting.
std::string line(const UpdateState& state, bool automatic);
}  // namespace UpdateCopy

}  // namespace orvanta

#include "app/settings/automation/command_line_installer.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "app/settings/automation/automation_copy.h"
#include "core/brand.h"
#include "core/text/uuid.h"

namespace orvanta {

namespace {

std::filesystem::path homeFolderPath() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::filesystem::path(home) : std::filesystem::path();
}

// "~" expanded, "." and ".." walked and doubled separators dropped, without asking the disk.
std::string standardised(const std::string& path) {
    std::string text = path;
    if (text == "~" || text.starts_with("~/"))
        text = homeFolderPath().string() + text.substr(1);
    std::string normal = std::filesystem::path(text).lexically_normal().string();
    while (normal.size() > 1 && normal.ends_with('/'))
        normal.pop_back();
    return normal;
}

}  // namespace

std::string abbreviatingHome(const std::filesystem::path& path) {
    const std::string home = homeFolderPath().string();
    const std::string text = path.string();
    if (!home.empty() && home != "/" && (text == home || text.starts_with(home + "/")))
        return "~" + text.substr(home.size());
    return text;
}

CommandLineInstaller::CommandLineInstaller(std::filesystem::path binFolder, std::filesystem::path tool,
                                           std::string shownFolder, Rename rename, SearchPath searchPath)
    : binFolder_(std::move(binFolder)),
      tool_(std::move(tool)),
      shownFolder_(shownFolder.empty() ? abbreviatingHome(binFolder_) : std::move(shownFolder)),
      rename_(std::move(rename)),
      searchPath_(std::move(searchPath)) {}

std::string CommandLineInstaller::liveSearchPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? std::string(path) : std::string();
}

std::filesystem::path CommandLineInstaller::liveBinFolder() {
    return homeFolderPath() / ".local" / "bin";
}

int CommandLineInstaller::liveRename(const std::filesystem::path& from, const std::filesystem::path& to,
                                     unsigned flags) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0)
        return 0;
    return errno;
}

std::string CommandLineInstaller::otherCopySuffix() {
    return "/" + std::string(Brand::executable) + "/Helpers/" + std::string(Brand::commandLineTool);
}

std::filesystem::path CommandLineInstaller::link() const {
    return binFolder_ / std::string(Brand::commandLineTool);
}

std::filesystem::path CommandLineInstaller::temporaryName() const {
    return binFolder_ / ("." + std::string(Brand::commandLineTool) + "-" + UUID::random().string());
}

CommandLineInstaller::Entry CommandLineInstaller::entry(const std::filesystem::path& path) const {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        // A folder that is not a folder holds nothing: the link is not there.
        if (errno == ENOENT || errno == ENOTDIR)
            return Missing{};
        return Other{};
    }
    if (!S_ISLNK(status.st_mode))
        return Other{};
    std::error_code error;
    const auto destination = std::filesystem::read_symlink(path, error);
    if (error)
        return Other{};
    return Link{destination.string()};
}

bool CommandLineInstaller::leadsHere(const std::string& destination) const {
    return destination == tool_.string() || standardised(destination) == standardised(tool_.string());
}

bool CommandLineInstaller::isReplaceable(const Entry& found) const {
    const auto* link = std::get_if<Link>(&found);
    return link && (leadsHere(link->destination) || link->destination.ends_with(otherCopySuffix()));
}

CommandLineInstaller::Status CommandLineInstaller::status() const {
    const Entry found = entry(link());
    if (const auto* link = std::get_if<Link>(&found); link && leadsHere(link->destination))
        return Installed{this->link()};
    if (std::holds_alternative<Other>(found) ||
        (std::holds_alternative<Link>(found) &&
         !std::get<Link>(found).destination.ends_with(otherCopySuffix())))
        return Blocked{link()};
    if (const std::optional<std::filesystem::path> command = onSearchPath())
        return Installed{*command, false};
    return NotInstalled{};
}

std::optional<std::filesystem::path> CommandLineInstaller::onSearchPath() const {
    if (!searchPath_)
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path ownTool = std::filesystem::canonical(tool_, error);
    const std::string folders = searchPath_();
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        // An empty entry is the working folder, which says nothing of where a shell finds the tool.
        if (folder.empty() || !std::filesystem::path(folder).is_absolute())
            continue;
        const std::filesystem::path command =
            std::filesystem::path(folder) / std::string(Brand::commandLineTool);
        if (::access(command.c_str(), X_OK) != 0)
            continue;
        // The command a shell runs under that name: this program's tool, or that of another copy of it.
        const std::filesystem::path resolved = std::filesystem::canonical(command, error);
        if (error)
            continue;
        if ((!ownTool.empty() && resolved == ownTool) || resolved.string().ends_with(otherCopySuffix()))
            return command;
        // The first command of that name is the one a shell runs; later ones are hidden behind it.
        return std::nullopt;
    }
    return std::nullopt;
}

bool CommandLineInstaller::makeFolder() const {
    std::error_code error;
    if (std::filesystem::exists(binFolder_, error))
        return std::filesystem::is_directory(binFolder_, error);
    std::filesystem::create_directories(binFolder_, error);
    if (error)
        return false;
    std::filesystem::permissions(binFolder_, std::filesystem::perms(0755), error);
    return true;
}

std::expected<std::filesystem::path, CommandLineInstaller::Problem> CommandLineInstaller::install() const {
    using Kind = Problem::Kind;
    if (::access(tool_.c_str(), X_OK) != 0 || !std::filesystem::is_regular_file(tool_))
        return std::unexpected(Problem{Kind::noTool, {}});
    if (!makeFolder())
        return std::unexpected(Problem{Kind::noFolder, {}});
    const Entry found = entry(link());
    if (std::holds_alternative<Missing>(found)) {
        if (::symlink(tool_.c_str(), link().c_str()) == 0)
            return link();
        if (errno == EEXIST)
            return std::unexpected(Problem{Kind::blocked, link()});
        return std::unexpected(Problem{Kind::couldNotLink, {}});
    }
    if (const auto* existing = std::get_if<Link>(&found)) {
        if (leadsHere(existing->destination))
            return link();
        if (existing->destination.ends_with(otherCopySuffix()))
            return replaceOldLink();
    }
    return std::unexpected(Problem{Kind::blocked, link()});
}

std::expected<std::filesystem::path, CommandLineInstaller::Problem> CommandLineInstaller::replaceOldLink()
    const {
    using Kind = Problem::Kind;
    const std::filesystem::path temporary = temporaryName();
    if (::symlink(tool_.c_str(), temporary.c_str()) != 0)
        return std::unexpected(Problem{Kind::couldNotLink, {}});
    // Exchanged in one step, so the link's name never stops existing.
    if (rename_(temporary, link(), RENAME_EXCHANGE) != 0) {
        ::unlink(temporary.c_str());
        return std::unexpected(Problem{Kind::couldNotLink, {}});
    }
    if (isReplaceable(entry(temporary))) {
        ::unlink(temporary.c_str());
        return link();
    }
    // Something else took the place between the look and the exchange: it goes back.
    if (rename_(temporary, link(), RENAME_EXCHANGE) != 0)
        return std::unexpected(Problem{Kind::leftAside, temporary});
    const Entry back = entry(temporary);
    if (const auto* ours = std::get_if<Link>(&back); ours && ours->destination == tool_.string()) {
        ::unlink(temporary.c_str());
        return std::unexpected(Problem{Kind::blocked, link()});
    }
    return std::unexpected(Problem{Kind::leftAside, temporary});
}

std::expected<void, CommandLineInstaller::Problem> CommandLineInstaller::remove() const {
    using Kind = Problem::Kind;
    const Entry found = entry(link());
    if (std::holds_alternative<Missing>(found))
        return {};
    if (!isReplaceable(found))
        return std::unexpected(Problem{Kind::blocked, link()});
    const std::filesystem::path temporary = temporaryName();
    if (rename_(link(), temporary, RENAME_NOREPLACE) != 0)
        return std::unexpected(Problem{Kind::couldNotRemove, {}});
    if (isReplaceable(entry(temporary))) {
        ::unlink(temporary.c_str());
        return {};
    }
    if (rename_(temporary, link(), RENAME_NOREPLACE) != 0)
        return std::unexpected(Problem{Kind::leftAside, temporary});
    return std::unexpected(Problem{Kind::blocked, link()});
}

std::string CommandLineInstaller::message(const Problem& problem) const {
    using Kind = Problem::Kind;
    switch (problem.kind) {
        case Kind::blocked:
            return AutomationCopy::blocked(shownFolder_);
        case Kind::leftAside:
            return AutomationCopy::leftAside(abbreviatingHome(problem.path));
        case Kind::noTool:
            return AutomationCopy::noTool();
        case Kind::noFolder:
            return AutomationCopy::noFolder(shownFolder_);
        case Kind::couldNotLink:
            return AutomationCopy::couldNotLink(shownFolder_);
        case Kind::couldNotRemove:
            return AutomationCopy::couldNotRemove(shownFolder_);
    }
    return {};
}

}  // namespace orvanta

#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// One application as the desktop knows it, from its desktop entry file.
struct DesktopEntry {
    std::string
        id;  // the desktop-file id without ".desktop": what this program calls an application's identifier
    std::string name;
    std::string exec;            // the command line, as written
    std::string tryExec;         // the program whose presence says the application is installed
    std::string startupWMClass;  // the WM_CLASS its windows carry, when the file says
    std::string icon;
    bool hidden = false;  // NoDisplay or Hidden: not offered in menus, still an application
    bool operator==(const DesktopEntry&) const = default;

    // The program the entry starts: the first word of Exec without its folder ("env X=1 prog" skips env).
    std::string program() const;
    // Whether the application's program is there, as the desktop's menus judge it: TryExec's program
    // when the entry names one (a path, or a name looked up in the folders of `searchPath`), else Exec's
    // when it is written with its folder. An Exec program named without a folder is taken as there.
    bool hasProgram(std::string_view searchPath,
                    const std::function<bool(const std::string&)>& isExecutable) const;
    // The same with $PATH and the file system.
    bool hasProgram() const;
};

// The application folders to look in, most important first: $XDG_DATA_HOME/applications, then each of
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share) with /applications, then the Flatpak and Snap
// export folders, without repeats.
std::vector<std::filesystem::path> applicationFolderPaths();
std::vector<std::string> applicationFolders();

// One desktop entry file of the application folders: its desktop-file id and where it lies.
struct DesktopEntryFile {
    std::string id;
    std::filesystem::path path;
    bool operator==(const DesktopEntryFile&) const = default;
};

// The desktop entries of a set of folders. An id found in an earlier folder hides later ones, as the
// desktop's menus do.
class DesktopEntries final {
public:
    // An entry is a few lines; a larger file is not read.
    static constexpr std::size_t largestEntry = 256 * 1024;

    DesktopEntries() = default;
    static DesktopEntries load(const std::vector<std::string>& folders);

    // The one walk of the application folders that every list of applications comes from: each
    // ".desktop" file in a folder or one subfolder down, in name order, a file in a subfolder taking
    // "subfolder-name" as its id; the first folder that has an id decides. Links to folders are not followed;
    // a folder or file `mayEnter` turns away is not listed.
    static std::vector<DesktopEntryFile> files(
        const std::vector<std::filesystem::path>& folders,
        const std::function<bool(const std::filesystem::path&)>& mayEnter = {});
    // Where the walk would find one id, looked up without walking: the first folder holding a file
    // for it decides.
    static std::optional<std::filesystem::path> file(std::string_view id,
                                                     const std::vector<std::filesystem::path>& folders);

    // Reads one entry; nothing when the text has no [Desktop Entry] group with a Name, or is not an
    // application.
    static bool parse(std::string_view text, std::string id, DesktopEntry& out);
    // The same from a regular file of at most an entry's size.
    static std::optional<DesktopEntry> read(const std::filesystem::path& file, std::string id);

    const std::vector<DesktopEntry>& all() const { return entries_; }
    const DesktopEntry* byID(std::string_view id) const;

    // The entry of a window: its WM_CLASS against StartupWMClass, then the entry's id or the last
    // part of a reverse-domain id against the class or instance (case-insensitive), then the running
    // program's name against the entry's program.
    const DesktopEntry* forWindow(std::string_view wmInstance, std::string_view wmClass,
                                  std::string_view programName) const;

private:
    std::vector<DesktopEntry> entries_;
};

}  // namespace orvanta

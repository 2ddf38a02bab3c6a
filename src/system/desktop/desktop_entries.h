#pragma once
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
    std::string startupWMClass;  // the WM_CLASS its windows carry, when the file says
    std::string icon;
    bool hidden = false;  // NoDisplay or Hidden: not offered in menus, still an application
    bool operator==(const DesktopEntry&) const = default;

    // The program the entry starts: the first word of Exec without its folder ("env X=1 prog" skips env).
    std::string program() const;
};

// The application folders to look in, most important first: $XDG_DATA_HOME/applications, then each of
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share) with /applications.
std::vector<std::string> applicationFolders();

// The desktop entries of a set of folders. An id found in an earlier folder hides later ones, as the
// desktop's menus do.
class DesktopEntries final {
public:
    DesktopEntries() = default;
    static DesktopEntries load(const std::vector<std::string>& folders);

    // Reads one entry; nothing when the text has no [Desktop Entry] group with a Name, or is not an
    // application.
    static bool parse(std::string_view text, std::string id, DesktopEntry& out);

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

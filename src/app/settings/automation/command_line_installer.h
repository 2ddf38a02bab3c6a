#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace orvanta {

// Puts a symbolic link to the program's command-line tool into ~/.local/bin, and takes it away again.
// It never copies the tool and never replaces or deletes anything but a link to the tool of some copy of
// this program: anything else at the link's place is left alone and reported. Every call looks at the
// disk afresh; main thread only.
class CommandLineInstaller final {
public:
    struct Installed {
        std::filesystem::path path;
        // The program's own link, which it may take away again; else the tool another way of installing
        // put on the search path (a package's /usr/bin/orvanta), which stays.
        bool removable = true;
        bool operator==(const Installed&) const = default;
    };
    struct Blocked {
        std::filesystem::path path;
        bool operator==(const Blocked&) const = default;
    };
    struct NotInstalled {
        bool operator==(const NotInstalled&) const = default;
    };
    using Status = std::variant<Installed, Blocked, NotInstalled>;

    struct Problem {
        enum class Kind : uint8_t { blocked, leftAside, noTool, noFolder, couldNotLink, couldNotRemove };
        Kind kind = Kind::couldNotLink;
        std::filesystem::path path;  // blocked: the link; leftAside: where the file lies now
        bool operator==(const Problem&) const = default;
    };

    // The rename primitive with renameat2's flags; 0 on success, else an errno.
    using Rename = std::function<int(const std::filesystem::path& from, const std::filesystem::path& to,
                                     unsigned flags)>;

    // The folders where a shell finds commands, as $PATH lists them.
    using SearchPath = std::function<std::string()>;

    // `shownFolder` is the folder as texts show it; empty: `binFolder` with the home folder as "~".
    CommandLineInstaller(std::filesystem::path binFolder, std::filesystem::path tool,
                         std::string shownFolder = {}, Rename rename = liveRename,
                         SearchPath searchPath = liveSearchPath);

    // The link's place in the live configuration: ~/.local/bin.
    static std::filesystem::path liveBinFolder();
    static int liveRename(const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags);
    static std::string liveSearchPath();
    // The end of the tool's path inside any copy of the program: "/Orvanta/Helpers/orvanta".
    static std::string otherCopySuffix();

    // Installed: the program's link, or else a command of the search path that is a copy of this program's
    // tool; the link's place taken by anything else: blocked.
    Status status() const;
    std::expected<std::filesystem::path, Problem> install() const;
    std::expected<void, Problem> remove() const;
    std::string message(const Problem& problem) const;

    // Whether a shell finds this program's tool (or another copy's) under its name on the search path.
    bool shellFindsTool() const { return onSearchPath().has_value(); }

    std::filesystem::path link() const;
    const std::string& shownFolder() const { return shownFolder_; }
    const std::filesystem::path& tool() const { return tool_; }

private:
    struct Missing {};
    struct Link {
        std::string destination;
    };
    struct Other {};
    using Entry = std::variant<Missing, Link, Other>;

    Entry entry(const std::filesystem::path& path) const;
    bool leadsHere(const std::string& destination) const;
    bool isReplaceable(const Entry& entry) const;
    bool makeFolder() const;
    std::optional<std::filesystem::path> onSearchPath() const;
    std::filesystem::path temporaryName() const;
    std::expected<std::filesystem::path, Problem> replaceOldLink() const;

    std::filesystem::path binFolder_;
    std::filesystem::path tool_;
    std::string shownFolder_;
    Rename rename_;
    SearchPath searchPath_;
};

// A path with the home folder written as "~".
std::string abbreviatingHome(const std::filesystem::path& path);

}  // namespace orvanta

#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orvanta {

// Which paths the program may read when it looks at other programs' files: under the home folder
// only, never inside its protected folders, with symbolic links followed one component at a time
// under the same rule, so that no link leads a read out of the home folder or into a protected one.
namespace PathPolicy {

using Parts = std::vector<std::string>;

// What is at one absolute path, examined without following a link anywhere in it.
struct Probe {
    enum class Kind { link, missing, present, changed };
    Kind kind = Kind::missing;
    std::string target;  // a link's target text

    static Probe link(std::string target) { return {Kind::link, std::move(target)}; }
    static Probe missing() { return {Kind::missing, {}}; }
    static Probe present() { return {Kind::present, {}}; }
    // The path changed while it was examined: a folder of it turned out to be a link.
    static Probe changed() { return {Kind::changed, {}}; }
    bool operator==(const Probe&) const = default;
};

using ProbeFunction = std::function<Probe(const std::string& path)>;

// The home folder as written (lexically normalised) and after its own links were followed.
// The person's document folders below the home folder when nothing names them: Desktop, Documents
// and Downloads.
const std::vector<Parts>& defaultProtectedParts();

struct Home {
    Parts given;
    Parts real;
    // The folders below it that are never read.
    std::vector<Parts> shielded = defaultProtectedParts();
    bool operator==(const Home&) const = default;
};

struct Walked {
    enum class Kind { resolved, refused, changed };
    Kind kind = Kind::refused;
    Parts parts;
};

struct Checked {
    enum class Kind { path, refused, changed };
    Kind kind = Kind::refused;
    std::string path;
    bool operator==(const Checked&) const = default;
};

// Relative to the home folder: the person's own desktop, documents and downloads folders, under the
// names their desktop gives them (read on each call).
std::vector<std::string> protectedFolders();

// The real file system, safe from any thread.
Probe lstatProbe(const std::string& path);

// The non-empty pieces between "/".
Parts components(std::string_view path);
// "." dropped, ".." takes away the part before it, never above the root.
Parts lexical(const Parts& parts);
// "/" followed by the parts joined with "/".
std::string joined(const Parts& parts);
// Component lists compared after case folding.
bool same(const Parts& a, const Parts& b);
bool beginsWith(const Parts& parts, const Parts& prefix);

// Lexical and case-insensitive: the path lies strictly inside the directory, which is not the root.
bool isInside(std::string_view path, std::string_view directory);
// Resolves through the real file system: strictly under the home folder and outside its protected
// folders after every link.
bool isAllowed(std::string_view path, std::string_view home);

// The home folder of a path as given, resolved with the probe (without restrictions), with the
// protected folders of the moment.
Home home(std::string_view path, const ProbeFunction& probe);

bool mayStandOn(const Parts& parts, const Home& home);
// Where a walk of these parts starts: the real home folder when they begin with the home folder as
// written, else the root.
std::pair<Parts, Parts> enter(const Parts& parts, const Home& home);
Walked walk(const Parts& parts, const Parts& start, const Home* home, const ProbeFunction& probe);
Checked check(std::string_view path, const Home& home, const ProbeFunction& probe);
// The resolved path when it lies strictly below the real home folder and may be read.
std::optional<std::string> file(std::string_view path, const Home& home, const ProbeFunction& probe);

// The comparison key of a path for routing changes: case folded, trailing "/" removed.
std::string key(std::string_view path);

}  // namespace PathPolicy
}  // namespace orvanta

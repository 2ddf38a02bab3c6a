#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/keys/key_id.h"
#include "core/shortcuts/file_binding.h"

namespace orvanta {

// A file as the store loaded it: its path (possibly "~"-rooted, see IncludePath) and its bytes.
struct LoadedFile {
    std::string path;
    std::string data;
    bool operator==(const LoadedFile&) const = default;
};

// Where the readers look, for one home folder. The configuration folder is $XDG_CONFIG_HOME or the
// home folder's ".config"; kitty and WezTerm may be pointed elsewhere by their own variables.
struct HomeFolders {
    std::string home;
    std::string config;
    std::string kittyConfig;  // $KITTY_CONFIG_DIRECTORY, or empty
    std::string weztermFile;  // $WEZTERM_CONFIG_FILE, or empty

    // The home folder alone, with the usual configuration folder inside it.
    static HomeFolders of(std::string home);
    // The home folder with the variables of this process, each taken only when it is absolute.
    static HomeFolders fromEnvironment(std::string home);
    bool operator==(const HomeFolders&) const = default;
};

// A key named by a configuration file: a physical key, or one known only by the character it types.
struct NamedKey {
    std::variant<KeyID, std::string> value;

    static NamedKey id(KeyID key) { return NamedKey{key}; }
    static NamedKey character(std::string text) { return NamedKey{std::move(text)}; }
    const KeyID* keyID() const { return std::get_if<KeyID>(&value); }
    const std::string* text() const { return std::get_if<std::string>(&value); }
    // A physical key gives its key code and no character; a character gives no key code.
    KeySignature signature(KeyModifiers modifiers) const;
    bool operator==(const NamedKey&) const = default;

    // One Unicode scalar that is not white space, not a control character and not private use.
    static std::optional<NamedKey> printable(std::string_view text);
};

// What every keybinding reader offers the store. Readers are plain values without state: they touch
// no file themselves except through FolderListing, report nothing and skip what they cannot read.
class KeybindingReader {
public:
    static constexpr std::size_t defaultMaxBytes = 4'194'304;

    virtual ~KeybindingReader() = default;
    virtual const std::string& id() const = 0;
    virtual const std::vector<std::string>& bundleIDs() const = 0;
    virtual std::vector<std::string> candidateFiles(const HomeFolders& home) const = 0;
    virtual std::vector<FileBinding> read(const std::vector<LoadedFile>& files) const = 0;
    virtual std::vector<std::string> includes(const LoadedFile&) const { return {}; }
    virtual std::size_t maxBytes(const std::string&) const { return defaultMaxBytes; }
    virtual bool parses(const LoadedFile&) const { return true; }
    virtual std::vector<std::string> filesUsed(const std::vector<LoadedFile>& files) const;
    virtual double changeDelay() const { return 0; }
    virtual std::vector<std::string> listedFolders(const HomeFolders&) const { return {}; }
};

// Include directives, and the "~" that keeps an include relative to the home folder.
namespace IncludePath {
inline constexpr std::string_view homeMarker = "~";
// The included file for the directive's path text, or nothing: no variables are expanded, and another
// user's "~name" is refused.
std::optional<std::string> resolve(std::string_view path, std::string_view base);
// A "~"-rooted path placed under the home folder; any other path as it is.
std::string onDisk(std::string_view path, std::string_view home);
// "/" and the lexical components, the form include lookups compare.
std::string normalised(std::string_view path);
// The loaded files by normalised path; the first of equal paths wins.
std::unordered_map<std::string, const LoadedFile*> index(const std::vector<LoadedFile>& files);
}  // namespace IncludePath

// Safe listing of configuration folders under the home folder.
namespace FolderListing {
inline constexpr std::size_t maxNames = 1000;
inline constexpr std::size_t maxFiles = 64;
// The names of an already resolved folder, opened without following any link, sorted.
std::vector<std::string> list(const std::string& real);
// The visible names of a folder that may be read (see PathPolicy::file).
std::vector<std::string> names(const std::string& folder, const std::string& home);
// The files of a folder with the extension (compared without case), at most maxFiles of them.
std::vector<std::string> files(const std::string& folder, const std::string& home,
                               std::string_view extension);
}  // namespace FolderListing

// The last component of a path.
std::string lastComponent(std::string_view path);
// Whether the path ends with "/" followed by the tail.
bool endsWithComponent(std::string_view path, std::string_view tail);

}  // namespace orvanta

#include "shortcuts/keybindings/keybinding_reader.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "core/text/unicode.h"
#include "shortcuts/keybindings/file_access.h"
#include "shortcuts/keybindings/path_policy.h"

namespace orvanta {

HomeFolders HomeFolders::of(std::string home) {
    HomeFolders folders;
    folders.config = PathPolicy::joined(PathPolicy::components(home + "/.config"));
    folders.home = std::move(home);
    return folders;
}

HomeFolders HomeFolders::fromEnvironment(std::string home) {
    HomeFolders folders = of(std::move(home));
    auto absolute = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value && value[0] == '/' ? std::string(value) : std::string();
    };
    if (auto config = absolute("XDG_CONFIG_HOME"); !config.empty())
        folders.config = PathPolicy::joined(PathPolicy::components(config));
    folders.kittyConfig = absolute("KITTY_CONFIG_DIRECTORY");
    folders.weztermFile = absolute("WEZTERM_CONFIG_FILE");
    return folders;
}

KeySignature NamedKey::signature(KeyModifiers modifiers) const {
    if (const KeyID* key = keyID())
        return KeySignature(modifiers, macKeyCode(*key), std::nullopt);
    return KeySignature(modifiers, std::nullopt, *text());
}

std::optional<NamedKey> NamedKey::printable(std::string_view text) {
    const std::u32string scalars = unicode::decodeUTF8(text);
    if (scalars.size() != 1)
        return std::nullopt;
    const char32_t c = scalars.front();
    // A malformed byte decodes as U+FFFD; only a real U+FFFD in the text is a character.
    if (c == 0xFFFD && text != "\xEF\xBF\xBD")
        return std::nullopt;
    if (unicode::isWhiteSpace(c) || unicode::generalCategory(c) == unicode::GeneralCategory::control)
        return std::nullopt;
    if (c >= 0xE000 && c <= 0xF8FF)
        return std::nullopt;
    return NamedKey::character(std::string(text));
}

std::vector<std::string> KeybindingReader::filesUsed(const std::vector<LoadedFile>& files) const {
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(file.path);
    return paths;
}

std::string lastComponent(std::string_view path) {
    const auto parts = PathPolicy::components(path);
    return parts.empty() ? std::string() : parts.back();
}

bool endsWithComponent(std::string_view path, std::string_view tail) {
    return path.size() > tail.size() && path.ends_with(tail) && path[path.size() - tail.size() - 1] == '/';
}

namespace IncludePath {

std::optional<std::string> resolve(std::string_view path, std::string_view base) {
    if (path.empty() || path.find('$') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    PathPolicy::Parts parts;
    if (path == "~" || path.starts_with("~/")) {
        parts.emplace_back(homeMarker);
        for (auto& part : PathPolicy::components(path.substr(1)))
            parts.push_back(std::move(part));
    } else if (path.front() == '~') {
        return std::nullopt;
    } else if (path.front() == '/') {
        parts = PathPolicy::components(path);
    } else {
        parts = PathPolicy::components(base);
        if (!parts.empty())
            parts.pop_back();
        for (auto& part : PathPolicy::components(path))
            parts.push_back(std::move(part));
    }
    parts = PathPolicy::lexical(parts);
    if (parts.empty())
        return std::nullopt;
    return PathPolicy::joined(parts);
}

std::string onDisk(std::string_view path, std::string_view home) {
    auto parts = PathPolicy::components(path);
    if (parts.empty() || parts.front() != homeMarker)
        return std::string(path);
    auto placed = PathPolicy::components(home);
    placed.insert(placed.end(), parts.begin() + 1, parts.end());
    return PathPolicy::joined(placed);
}

std::string normalised(std::string_view path) {
    return PathPolicy::joined(PathPolicy::lexical(PathPolicy::components(path)));
}

std::unordered_map<std::string, const LoadedFile*> index(const std::vector<LoadedFile>& files) {
    std::unordered_map<std::string, const LoadedFile*> byPath;
    for (const auto& file : files)
        byPath.emplace(normalised(file.path), &file);
    return byPath;
}

}  // namespace IncludePath

namespace FolderListing {

namespace {

std::string nfc(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || normalizer == nullptr)
        return text;
    icu::UnicodeString normal = normalizer->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status))
        return text;
    std::string out;
    normal.toUTF8String(out);
    return out;
}

}  // namespace

std::vector<std::string> list(const std::string& real) {
    int error = 0;
    FileHandle folder = openWithoutLinks(real, O_RDONLY | O_DIRECTORY, error);
    if (!folder)
        return {};
    DIR* stream = ::fdopendir(folder.get());
    if (stream == nullptr)
        return {};
    folder.release();  // the stream owns it now
    std::vector<std::pair<std::string, std::string>> named;
    while (named.size() < maxNames) {
        const dirent* entry = ::readdir(stream);
        if (entry == nullptr)
            break;
        std::string name = unicode::encodeUTF8(unicode::decodeUTF8(entry->d_name));
        if (name == "." || name == "..")
            continue;
        std::string order = nfc(name);
        named.emplace_back(std::move(order), std::move(name));
    }
    ::closedir(stream);
    std::sort(named.begin(), named.end());
    std::vector<std::string> names;
    for (auto& [order, name] : named)
        names.push_back(std::move(name));
    return names;
}

std::vector<std::string> names(const std::string& folder, const std::string& home) {
    if (folder.empty() || folder.front() != '/')
        return {};
    const PathPolicy::ProbeFunction probe = PathPolicy::lstatProbe;
    const auto resolved = PathPolicy::file(folder, PathPolicy::home(home, probe), probe);
    if (!resolved)
        return {};
    std::vector<std::string> visible;
    for (auto& name : list(*resolved))
        if (!name.starts_with('.'))
            visible.push_back(std::move(name));
    return visible;
}

std::vector<std::string> files(const std::string& folder, const std::string& home,
                               std::string_view extension) {
    const std::string wanted = unicode::lowercased(extension);
    std::vector<std::string> found;
    for (const auto& name : names(folder, home)) {
        const auto dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
            continue;
        if (unicode::lowercased(std::string_view(name).substr(dot + 1)) != wanted)
            continue;
        std::string path = folder;
        if (!path.ends_with('/'))
            path += '/';
        found.push_back(path + name);
        if (found.size() == maxFiles)
            break;
    }
    return found;
}

}  // namespace FolderListing

}  // namespace orvanta

#include "shortcuts/keybindings/path_policy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <array>

#include <unicode/stringoptions.h>
#include <unicode/unistr.h>

#include "core/text/unicode.h"
#include "shortcuts/keybindings/file_access.h"
#include "system/paths/xdg_paths.h"

namespace orvanta::PathPolicy {

namespace {

constexpr std::size_t maxLinks = 32;
constexpr std::size_t maxLinkTarget = 1024;

// Default case folding, the same whatever the user's language.
std::string folded(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .foldCase(U_FOLD_CASE_DEFAULT)
        .toUTF8String(out);
    return out;
}

bool sameComponent(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    return folded(a) == folded(b);
}

Parts rest(const Parts& parts, std::size_t from) {
    return Parts(parts.begin() + static_cast<std::ptrdiff_t>(std::min(from, parts.size())), parts.end());
}

}  // namespace

std::vector<std::string> protectedFolders() {
    return XDGPaths::userDocumentFolders();
}

const std::vector<Parts>& defaultProtectedParts() {
    static const std::vector<Parts> parts = [] {
        std::vector<Parts> made;
        for (const auto& folder : XDGPaths::userDocumentFolders(std::string_view()))
            made.push_back(components(folder));
        return made;
    }();
    return parts;
}

Parts components(std::string_view path) {
    Parts parts;
    std::size_t i = 0;
    while (i < path.size()) {
        const std::size_t end = std::min(path.find('/', i), path.size());
        if (end > i)
            parts.emplace_back(path.substr(i, end - i));
        i = end + 1;
    }
    return parts;
}

Parts lexical(const Parts& parts) {
    Parts out;
    for (const auto& part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!out.empty())
                out.pop_back();
            continue;
        }
        out.push_back(part);
    }
    return out;
}

std::string joined(const Parts& parts) {
    std::string out;
    for (const auto& part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? std::string("/") : out;
}

bool beginsWith(const Parts& parts, const Parts& prefix) {
    if (parts.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!sameComponent(parts[i], prefix[i]))
            return false;
    return true;
}

bool same(const Parts& a, const Parts& b) {
    return a.size() == b.size() && beginsWith(a, b);
}

bool isInside(std::string_view path, std::string_view directory) {
    const auto inner = lexical(components(path));
    const auto outer = lexical(components(directory));
    return !outer.empty() && inner.size() > outer.size() && beginsWith(inner, outer);
}

Probe lstatProbe(const std::string& path) {
    const auto parts = components(path);
    if (parts.empty())
        return Probe::present();
    // The folder is opened refusing every link on its way, so a link there reads as a change.
    int error = 0;
    FileHandle folder =
        openWithoutLinks(joined(Parts(parts.begin(), parts.end() - 1)), O_RDONLY | O_DIRECTORY, error);
    if (!folder)
        return error == ELOOP ? Probe::changed() : Probe::missing();
    struct stat st {};
    if (::fstatat(folder.get(), parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ELOOP ? Probe::changed() : Probe::missing();
    if (!S_ISLNK(st.st_mode))
        return Probe::present();
    std::array<char, maxLinkTarget + 1> buffer{};
    const ssize_t length = ::readlinkat(folder.get(), parts.back().c_str(), buffer.data(), maxLinkTarget);
    if (length < 1)
        return Probe::missing();
    return Probe::link(unicode::encodeUTF8(
        unicode::decodeUTF8(std::string_view(buffer.data(), static_cast<std::size_t>(length)))));
}

bool mayStandOn(const Parts& parts, const Home& home) {
    if (parts.size() <= home.real.size())
        return beginsWith(home.real, parts);
    if (!beginsWith(parts, home.real))
        return false;
    const Parts below = rest(parts, home.real.size());
    for (const auto& folder : home.shielded)
        if (beginsWith(below, folder))
            return false;
    return true;
}

std::pair<Parts, Parts> enter(const Parts& parts, const Home& home) {
    if (beginsWith(parts, home.given))
        return {home.real, rest(parts, home.given.size())};
    return {Parts{}, parts};
}

Walked walk(const Parts& parts, const Parts& start, const Home* home, const ProbeFunction& probe) {
    // The parts still to visit, the next one last.
    std::vector<std::string> stack(parts.rbegin(), parts.rend());
    Parts resolved = start;
    std::size_t links = 0;
    while (!stack.empty()) {
        std::string part = std::move(stack.back());
        stack.pop_back();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!resolved.empty())
                resolved.pop_back();
            continue;
        }
        Parts candidate = resolved;
        candidate.push_back(part);
        if (home && !mayStandOn(candidate, *home))
            return {Walked::Kind::refused, {}};
        const Probe found = probe(joined(candidate));
        switch (found.kind) {
            case Probe::Kind::missing:
            case Probe::Kind::present:
                resolved = std::move(candidate);
                break;
            case Probe::Kind::changed:
                return {Walked::Kind::changed, {}};
            case Probe::Kind::link: {
                if (links >= maxLinks || found.target.empty())
                    return {Walked::Kind::refused, {}};
                ++links;
                Parts target = components(found.target);
                if (found.target.front() == '/') {
                    if (home) {
                        auto [from, remaining] = enter(target, *home);
                        resolved = std::move(from);
                        target = std::move(remaining);
                    } else {
                        resolved.clear();
                    }
                }
                for (auto it = target.rbegin(); it != target.rend(); ++it)
                    stack.push_back(*it);
                break;
            }
        }
    }
    return {Walked::Kind::resolved, std::move(resolved)};
}

Checked check(std::string_view path, const Home& home, const ProbeFunction& probe) {
    if (path.empty() || path.front() != '/')
        return {Checked::Kind::refused, {}};
    auto [start, parts] = enter(components(path), home);
    const Walked walked = walk(parts, start, &home, probe);
    switch (walked.kind) {
        case Walked::Kind::refused:
            return {Checked::Kind::refused, {}};
        case Walked::Kind::changed:
            return {Checked::Kind::changed, {}};
        case Walked::Kind::resolved:
            break;
    }
    return {Checked::Kind::path, joined(walked.parts)};
}

std::optional<std::string> file(std::string_view path, const Home& home, const ProbeFunction& probe) {
    const Checked checked = check(path, home, probe);
    if (checked.kind != Checked::Kind::path)
        return std::nullopt;
    if (components(checked.path).size() <= home.real.size())
        return std::nullopt;
    return checked.path;
}

Home home(std::string_view path, const ProbeFunction& probe) {
    Home made;
    made.given = lexical(components(path));
    const Walked walked = walk(made.given, {}, nullptr, probe);
    made.real = walked.kind == Walked::Kind::resolved ? walked.parts : made.given;
    made.shielded.clear();
    for (const auto& folder : protectedFolders())
        made.shielded.push_back(components(folder));
    return made;
}

bool isAllowed(std::string_view path, std::string_view homePath) {
    if (path.empty() || path.front() != '/')
        return false;
    const ProbeFunction probe = lstatProbe;
    return file(path, home(homePath, probe), probe).has_value();
}

std::string key(std::string_view path) {
    std::string made = folded(path);
    while (made.size() >= 2 && made.back() == '/')
        made.pop_back();
    return made;
}

}  // namespace orvanta::PathPolicy

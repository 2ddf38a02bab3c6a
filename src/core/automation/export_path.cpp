#include "core/automation/export_path.h"

#include <algorithm>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "core/text/unicode.h"

namespace orvanta {

std::string_view caseName(ExportRefusal refusal) {
    switch (refusal) {
        case ExportRefusal::notAbsolute:
            return "notAbsolute";
        case ExportRefusal::exists:
            return "exists";
        case ExportRefusal::noFolder:
            return "noFolder";
        case ExportRefusal::wrongExtension:
            return "wrongExtension";
        case ExportRefusal::insideOrvanta:
            return "insideOrvanta";
        case ExportRefusal::nothingToExport:
            return "nothingToExport";
        case ExportRefusal::couldNotWrite:
            return "couldNotWrite";
        case ExportRefusal::onNetwork:
            return "onNetwork";
        case ExportRefusal::hiddenFolder:
            return "hiddenFolder";
    }
    return "";
}

std::string_view message(ExportRefusal refusal) {
    switch (refusal) {
        case ExportRefusal::notAbsolute:
            return "file must be a full path that starts with /, with no .. left in it once it is read.";
        case ExportRefusal::exists:
            return "A file is already there. Orvanta never replaces a file, so give file a new name.";
        case ExportRefusal::noFolder:
            return "The folder for file is not there. Name a file in a folder that exists.";
        case ExportRefusal::wrongExtension:
            return "file must end in .orvantalayer or .json for layers, .orvantatheme for a theme, or "
                   ".orvantasheet for a sheet.";
        case ExportRefusal::insideOrvanta:
            return "Orvanta never writes inside its own app or its own folder. Name a file somewhere else.";
        case ExportRefusal::nothingToExport:
            return "There is nothing to export by that name. Name a layer, a theme, or an app with a "
                   "cheatsheet "
                   "you changed.";
        case ExportRefusal::couldNotWrite:
            return "The file could not be written. Check that the folder can be written to and the disk has "
                   "room.";
        case ExportRefusal::onNetwork:
            return "file must be on this computer. Orvanta never writes on a network folder, so name a file "
                   "in "
                   "a folder here.";
        case ExportRefusal::hiddenFolder:
            return "Orvanta never writes into a hidden folder of your home folder. Name a file somewhere "
                   "else.";
    }
    return "";
}

namespace ExportPath {

namespace {

std::string joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += "/" + parts[i];
    return out.empty() ? std::string("/") : out;
}

bool hasExtension(const std::string& name, ExportKind kind) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const auto allowed = extensions(kind);
    return std::ranges::find(allowed, extension) != allowed.end();
}

// Precomposed and lower-cased, so a path written with other case or decomposed accents compares equal.
std::string comparable(const std::string& path) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    std::string composed = path;
    if (U_SUCCESS(status) && nfc != nullptr) {
        const icu::UnicodeString normal = nfc->normalize(
            icu::UnicodeString::fromUTF8(icu::StringPiece(path.data(), static_cast<int32_t>(path.size()))),
            status);
        if (U_SUCCESS(status)) {
            composed.clear();
            normal.toUTF8String(composed);
        }
    }
    return unicode::lowercased(composed);
}

bool isInside(const std::string& candidate, std::string root) {
    if (candidate == root)
        return true;
    if (!root.ends_with('/'))
        root += '/';
    return candidate.starts_with(root);
}

}  // namespace

std::vector<std::string> extensions(ExportKind kind) {
    switch (kind) {
        case ExportKind::layers:
            return {"orvantalayer", "json"};
        case ExportKind::theme:
            return {"orvantatheme"};
        case ExportKind::sheet:
            return {"orvantasheet"};
    }
    return {};
}

std::optional<std::vector<std::string>> standardised(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

std::expected<std::string, ExportRefusal> check(std::string_view path, ExportKind kind, const Places& places,
                                                const Disk& disk) {
    if (!path.starts_with('/'))
        return std::unexpected(ExportRefusal::notAbsolute);
    auto parts = standardised(path);
    if (!parts)
        return std::unexpected(ExportRefusal::notAbsolute);
    if (path.ends_with('/') || parts->empty() || !hasExtension(parts->back(), kind))
        return std::unexpected(ExportRefusal::wrongExtension);
    const std::string target = joined(*parts, parts->size());
    const std::string& name = parts->back();
    const std::string folder = joined(*parts, parts->size() - 1);
    std::string first = parts->front();
    for (char& c : first)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (first == "net" || first == "network")
        return std::unexpected(ExportRefusal::onNetwork);

    std::vector<std::string> roots;
    for (const std::string& place : {places.appBundle, places.supportFolder})
        if (auto standard = standardised(place); standard && place.starts_with('/'))
            roots.push_back(joined(*standard, standard->size()));
    const std::size_t plainRoots = roots.size();
    for (std::size_t i = 0; i < plainRoots; ++i)
        roots.push_back(disk.realPath(roots[i]));
    std::string realFolder = disk.realPath(folder);
    if (!realFolder.ends_with('/'))
        realFolder += '/';
    const std::string candidates[] = {comparable(target), comparable(realFolder + name)};
    for (const std::string& candidate : candidates)
        for (const std::string& root : roots)
            if (isInside(candidate, comparable(root)))
                return std::unexpected(ExportRefusal::insideOrvanta);

    std::vector<FileIdentity> guarded;
    for (const std::string& place : {places.appBundle, places.supportFolder})
        if (auto found = disk.identities(place); !found.empty())
            guarded.push_back(found.front());
    if (!guarded.empty())
        for (const FileIdentity& identity : disk.identities(folder))
            if (std::ranges::find(guarded, identity) != guarded.end())
                return std::unexpected(ExportRefusal::insideOrvanta);

    // A hidden folder of the home folder, by its path as written and as the links resolve it.
    if (auto home = standardised(places.home); home && places.home.starts_with('/') && !home->empty()) {
        const auto hiddenUnderHome = [&](const std::vector<std::string>& components) {
            if (components.size() <= home->size() + 1)
                return false;
            if (!std::equal(home->begin(), home->end(), components.begin()))
                return false;
            return components[home->size()].starts_with('.');
        };
        const auto realHome = standardised(disk.realPath(joined(*home, home->size())));
        const auto realParts = standardised(realFolder + name);
        const bool hidden = hiddenUnderHome(*parts) || (realParts && hiddenUnderHome(*realParts)) ||
                            (realHome && realParts && realParts->size() > realHome->size() + 1 &&
                             std::equal(realHome->begin(), realHome->end(), realParts->begin()) &&
                             (*realParts)[realHome->size()].starts_with('.'));
        if (hidden)
            return std::unexpected(ExportRefusal::hiddenFolder);
    }

    if (!disk.isDirectory(folder))
        return std::unexpected(ExportRefusal::noFolder);
    // A network mount can sit anywhere, so the folder's file system decides, not only its path.
    if (disk.onNetwork && disk.onNetwork(folder))
        return std::unexpected(ExportRefusal::onNetwork);
    if (disk.fileExists(target))
        return std::unexpected(ExportRefusal::exists);
    return target;
}

}  // namespace ExportPath

}  // namespace orvanta

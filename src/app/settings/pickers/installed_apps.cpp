#include "app/settings/pickers/installed_apps.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "core/text/unicode.h"
#include "system/desktop/desktop_entries.h"
#include "system/files/regular_file.h"
#include "system/paths/xdg_paths.h"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

bool isBelow(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty())
            continue;
        if (p == path.end() || *p != *f)
            return false;
    }
    return p != path.end();
}

}  // namespace

std::vector<fs::path> InstalledApps::defaultRoots() {
    return applicationFolderPaths();
}

std::vector<std::string> InstalledApps::protectedFolders() {
    return XDGPaths::userDocumentFolders();
}

bool InstalledApps::mayRead(const fs::path& path, const fs::path& home) {
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    if (error)
        return false;
    const fs::path realHome = fs::weakly_canonical(home, error);
    if (error || !isBelow(real, realHome))
        return true;  // outside the home folder: the system's own folders
    for (const std::string& folder : protectedFolders())
        if (real == realHome / folder || isBelow(real, realHome / folder))
            return false;
    return true;
}

std::optional<std::string> InstalledApps::readEntry(const fs::path& file, const fs::path& home) {
    return readCapped(file, home, maxEntryBytes);
}

std::optional<std::string> InstalledApps::readCapped(const fs::path& file, const fs::path& home,
                                                     std::size_t cap) {
    if (!mayRead(file, home))
        return std::nullopt;
    std::error_code error;
    const fs::path real = fs::weakly_canonical(file, error);
    if (error)
        return std::nullopt;
    // The resolved path holds no more links; one swapped in meanwhile is refused, not followed.
    auto text = readRegularFile(real, cap, FinalLink::refuse);
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

std::string InstalledApps::localizedName(std::string_view text, const std::string& locale) {
    std::string language = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> keys;
    if (!language.empty() && language != "C" && language != "POSIX") {
        keys.push_back("Name[" + language + "]");
        if (const auto underscore = language.find('_'); underscore != std::string::npos)
            keys.push_back("Name[" + language.substr(0, underscore) + "]");
    }
    keys.emplace_back("Name");
    std::vector<std::string> found(keys.size());
    bool inGroup = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (key == keys[i] && found[i].empty())
                found[i] = std::string(value);
    }
    for (const std::string& name : found)
        if (!name.empty())
            return name;
    return {};
}

bool InstalledApps::naturalLess(std::string_view a, std::string_view b) {
    const std::string left = unicode::lowercased(a), right = unicode::lowercased(b);
    std::size_t i = 0, j = 0;
    while (i < left.size() && j < right.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(left[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(right[j])) != 0;
        if (digitA && digitB) {
            std::size_t endA = i, endB = j;
            while (endA < left.size() && std::isdigit(static_cast<unsigned char>(left[endA])))
                ++endA;
            while (endB < right.size() && std::isdigit(static_cast<unsigned char>(right[endB])))
                ++endB;
            std::string_view runA = std::string_view(left).substr(i, endA - i);
            std::string_view runB = std::string_view(right).substr(j, endB - j);
            while (runA.size() > 1 && runA.front() == '0')
                runA.remove_prefix(1);
            while (runB.size() > 1 && runB.front() == '0')
                runB.remove_prefix(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size();
            if (runA != runB)
                return runA < runB;
            i = endA, j = endB;
            continue;
        }
        if (left[i] != right[j])
            return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[j]);
        ++i, ++j;
    }
    return left.size() - i < right.size() - j;
}

std::vector<AppCandidate> InstalledApps::scan(const std::vector<fs::path>& roots, const fs::path& home,
                                              const std::string& locale) {
    std::vector<AppCandidate> found;
    const auto files =
        DesktopEntries::files(roots, [&home](const fs::path& path) { return mayRead(path, home); });
    for (const DesktopEntryFile& file : files) {
        const auto text = readEntry(file.path, home);
        DesktopEntry entry;
        // An entry whose program is gone is no installed application, as in the desktop's menus.
        if (!text || !DesktopEntries::parse(*text, file.id, entry) || entry.hidden || !entry.hasProgram())
            continue;
        std::string name = localizedName(*text, locale);
        found.push_back(
            AppCandidate{file.id, name.empty() ? entry.name : name, file.path.string(), entry.name});
    }
    std::ranges::stable_sort(
        found, [](const AppCandidate& a, const AppCandidate& b) { return naturalLess(a.name, b.name); });
    return found;
}

std::shared_ptr<InstalledApps> InstalledApps::make(std::vector<fs::path> roots, fs::path home, Work offMain,
                                                   Work toMain, std::function<double()> now,
                                                   std::string locale) {
    return std::shared_ptr<InstalledApps>(new InstalledApps(std::move(roots), std::move(home),
                                                            std::move(offMain), std::move(toMain),
                                                            std::move(now), std::move(locale)));
}

InstalledApps::InstalledApps(std::vector<fs::path> roots, fs::path home, Work offMain, Work toMain,
                             std::function<double()> now, std::string locale)
    : roots_(std::move(roots)),
      home_(std::move(home)),
      offMain_(std::move(offMain)),
      toMain_(std::move(toMain)),
      now_(std::move(now)),
      locale_(std::move(locale)) {}

void InstalledApps::apps(Answer completion) {
    if (list_ && now_() - readAt_ < staleAfter) {
        toMain_([completion = std::move(completion), list = *list_] { completion(list); });
        return;
    }
    waiting_.push_back(std::move(completion));
    if (waiting_.size() > 1)
        return;
    std::weak_ptr<InstalledApps> weak = weak_from_this();
    offMain_([weak, roots = roots_, home = home_, locale = locale_, now = now_, toMain = toMain_] {
        std::vector<AppCandidate> found = scan(roots, home, locale);
        const double at = now();
        toMain([weak, found = std::move(found), at]() mutable {
            if (auto self = weak.lock())
                self->finish(std::move(found), at);
        });
    });
}

void InstalledApps::finish(std::vector<AppCandidate> apps, double at) {
    list_ = std::move(apps);
    readAt_ = at;
    for (Answer& answer : std::exchange(waiting_, {}))
        answer(*list_);
}

}  // namespace orvanta

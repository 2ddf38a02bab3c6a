#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/app_candidate.h"

namespace orvanta {

// The applications installed on this desktop: the desktop entries of the application folders, first
// found wins, hidden and non-application entries left out. A scan runs off the main thread; its list is
// kept for a minute, requests during a scan are answered by it, and every caller is answered later on
// the main thread, never inside its own request.
//
// The folders are outside input: a file is read only when it is a regular file (a FIFO or device named
// like an entry is skipped, never waited on), never beyond a size cap, and never from the protected
// folders of the home folder, wherever a link would lead.
class InstalledApps final : public std::enable_shared_from_this<InstalledApps> {
public:
    using Answer = std::function<void(const std::vector<AppCandidate>&)>;
    using Work = std::function<void(std::function<void()>)>;

    static constexpr double staleAfter = 60;
    // No real desktop entry comes near this.
    static constexpr std::size_t maxEntryBytes = 256 * 1024;

    // The desktop's application folders (applicationFolderPaths).
    static std::vector<std::filesystem::path> defaultRoots();
    // The person's document folders relative to the home folder, as their desktop names them; nothing
    // below them is read.
    static std::vector<std::string> protectedFolders();

    static std::shared_ptr<InstalledApps> make(std::vector<std::filesystem::path> roots,
                                               std::filesystem::path home, Work offMain, Work toMain,
                                               std::function<double()> now, std::string locale);

    void apps(Answer completion);

    // The scan itself: pure apart from reading the folders.
    static std::vector<AppCandidate> scan(const std::vector<std::filesystem::path>& roots,
                                          const std::filesystem::path& home, const std::string& locale);
    // A file's text when it may be read: a regular file of at most maxEntryBytes, outside the protected
    // folders after its links are followed.
    static std::optional<std::string> readEntry(const std::filesystem::path& file,
                                                const std::filesystem::path& home);
    // The same for any file under its own cap.
    static std::optional<std::string> readCapped(const std::filesystem::path& file,
                                                 const std::filesystem::path& home, std::size_t cap);
    static bool mayRead(const std::filesystem::path& path, const std::filesystem::path& home);
    // The entry's name for the locale ("de_DE.UTF-8" tries Name[de_DE], then Name[de]), else its Name.
    static std::string localizedName(std::string_view text, const std::string& locale);
    // Case-insensitive, with runs of digits compared by their value: App 2 before App 10.
    static bool naturalLess(std::string_view a, std::string_view b);

private:
    InstalledApps(std::vector<std::filesystem::path> roots, std::filesystem::path home, Work offMain,
                  Work toMain, std::function<double()> now, std::string locale);
    void finish(std::vector<AppCandidate> apps, double at);

    std::vector<std::filesystem::path> roots_;
    std::filesystem::path home_;
    Work offMain_;
    Work toMain_;
    std::function<double()> now_;
    std::string locale_;
    std::optional<std::vector<AppCandidate>> list_;
    double readAt_ = 0;
    std::vector<Answer> waiting_;
};

}  // namespace orvanta

#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/studio/theme_store.h"
#include "core/catalogue/theme_menu_content.h"
#include "core/theme/own_themes.h"
#include "core/theme/theme.h"
#include "system/files/file_error.h"

namespace orvanta {

// Why an import kept nothing on disk, with the name the theme was given once it was read (empty before).
struct ThemeImportFailure {
    ThemeStoreError error;
    std::string themeName;
    bool operator==(const ThemeImportFailure&) const = default;
};

// The built-in themes and the person's own side by side, in memory, on the main thread. Everything
// that lists, draws, saves, imports, exports or deletes an own theme goes through here. Made with
// std::make_shared: the store's answers hold the library weakly.
class ThemeLibrary final : public std::enable_shared_from_this<ThemeLibrary> {
public:
    using Random = std::function<std::uint32_t()>;

    // `preloading`, the theme the saved settings name, is read from its file at once when it is an own
    // theme, so the board can be drawn in it before the folder is read.
    ThemeLibrary(std::shared_ptr<ThemeStore> store, std::optional<std::string> preloading,
                 Random random = {});
    // The library's handler of files the store sets aside holds it weakly, so it registers after
    // construction; make() does both.
    static std::shared_ptr<ThemeLibrary> make(std::shared_ptr<ThemeStore> store,
                                              std::optional<std::string> preloading, Random random = {});
    // Eight bytes of the system's secure random source, low 32 bits kept.
    static std::uint32_t secureRandom();

    ThemeStore& store() const { return *store_; }

    // The published state.
    const std::vector<Theme>& mine() const { return mine_; }
    const std::vector<std::string>& keptAside() const { return keptAside_; }
    const std::vector<KeptCopy>& keptCopies() const { return keptCopies_; }
    const std::vector<std::string>& couldNotOpen() const { return couldNotOpen_; }
    bool folderUnreadable() const { return folderUnreadable_; }
    std::optional<ThemeStoreError> lastSaveError() const { return lastSaveError_; }
    bool isLoaded() const { return loaded_; }
    // After a save, a deletion, an import, the folder load and each file set aside. A second listener
    // calls the one it found first.
    std::function<void()> onChange;
    // The id and name of a theme that could not be saved.
    std::function<void(const std::string& id, const std::string& name)> onSaveFailed;

    // Reads the folder once; later calls do nothing.
    void start();

    const std::vector<Theme>& builtIns() const;
    std::optional<Theme> theme(const std::string& id) const;
    // As theme(), but before the folder load it may read one own theme from its file, once per id.
    std::optional<Theme> themeToShow(const std::string& id);
    ThemeMenuContent menuContent() const;
    // A fresh own id, taken by no theme and no file; fails only when the random source is stuck.
    std::expected<std::string, OwnThemes::NewIDError> newID() const;
    std::string uniqueName(const std::string& name) const;

    void save(const Theme& theme);
    std::expected<void, FileError> deleteTheme(const std::string& id);
    void exportTheme(const Theme& theme, const std::filesystem::path& to, ThemeStore::Completion done);
    // Reads the file on the store's queue and saves it under a fresh id and a unique name; answers the
    // theme once its file is written.
    void importTheme(const std::filesystem::path& from,
                     std::function<void(std::expected<Theme, ThemeImportFailure>)> done);
    bool writePendingNow();
    // Writes an own theme now when its file is not there or a write of it is still pending, and answers
    // that write's outcome; answers at once when the file holds it.
    void keep(const Theme& theme, std::function<void(ThemeStore::Result)> done);

private:
    void finishLoad(ThemeStoreLoad load);
    void put(const Theme& theme);
    void changed();
    void saveInStore(const Theme& theme, std::function<void(ThemeStore::Result)> then);

    std::shared_ptr<ThemeStore> store_;
    std::vector<Theme> mine_;
    std::vector<std::string> keptAside_;
    std::vector<KeptCopy> keptCopies_;
    std::vector<std::string> couldNotOpen_;
    bool folderUnreadable_ = false;
    std::optional<ThemeStoreError> lastSaveError_;
    Random random_;
    bool started_ = false;
    bool loaded_ = false;
    std::set<std::string> readEarly_;
    std::map<std::string, std::optional<Theme>> earlyChanges_;
};

}  // namespace orvanta

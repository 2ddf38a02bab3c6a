#pragma once
#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "system/files/file_error.h"

namespace orvanta {

enum class LoginItemStatus {
    on,             // the program opens when the person logs in
    off,            // it does not
    needsApproval,  // registered, but the person still has to allow it
    unavailable,    // the program cannot be registered at all
};

// The open-at-login switch, as the General settings and the first run read and change it.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    virtual LoginItemStatus status() const = 0;
    virtual std::expected<void, FileError> registerItem() = 0;
    virtual std::expected<void, FileError> unregisterItem() = 0;
    // Shows the person where the desktop keeps the programs it opens at login.
    virtual void openSystemSettings() = 0;
};

// The program's login item: an XDG autostart entry, written only while the switch is on and removed
// when it is turned off. The entry starts the application directory's program with the login flag.
class MainAppLoginItem final : public LoginItem {
public:
    // `autostartFolder` is $XDG_CONFIG_HOME/autostart unless a test says otherwise; `application` the
    // program the entry starts (empty: the program cannot be registered). `openFolder` shows a folder.
    MainAppLoginItem(std::filesystem::path autostartFolder, std::filesystem::path application,
                     std::function<void(const std::filesystem::path&)> openFolder = {});
    static MainAppLoginItem live();

    // Read from the entry each time: an entry the desktop's own startup tool turned off counts as off.
    LoginItemStatus status() const override;
    std::expected<void, FileError> registerItem() override;
    std::expected<void, FileError> unregisterItem() override;
    // Opens the autostart folder, made first when it does not exist yet.
    void openSystemSettings() override;

    std::filesystem::path entryPath() const;
    // An entry is a few lines; a larger file at its name is none of ours.
    static constexpr std::size_t maxEntryBytes = 65'536;
    // The entry's text; the program's path is quoted as the desktop entry rules ask.
    static std::string entry(const std::filesystem::path& application);

private:
    std::filesystem::path folder_;
    std::filesystem::path application_;
    std::function<void(const std::filesystem::path&)> openFolder_;
};

}  // namespace orvanta

#pragma once
#include <expected>
#include <filesystem>
#include <string>

#include "system/files/file_error.h"

namespace orvanta {

// The open-at-login switch.
class LoginItem {
public:
    enum class Status { enabled, notRegistered };

    virtual ~LoginItem() = default;
    virtual Status status() const = 0;
    virtual std::expected<void, FileError> registerItem() = 0;
    virtual std::expected<void, FileError> unregisterItem() = 0;
};

// The program's login item: an XDG autostart entry, written only while the switch is on and removed
// when it is turned off. The entry starts the application directory's program with the login flag.
class MainAppLoginItem final : public LoginItem {
public:
    // `autostartFolder` is $XDG_CONFIG_HOME/autostart unless a test says otherwise; `application` the
    // program the entry starts.
    MainAppLoginItem(std::filesystem::path autostartFolder, std::filesystem::path application);
    static MainAppLoginItem live();

    Status status() const override;
    std::expected<void, FileError> registerItem() override;
    std::expected<void, FileError> unregisterItem() override;

    std::filesystem::path entryPath() const;
    // The entry's text; the program's path is quoted as the desktop entry rules ask.
    static std::string entry(const std::filesystem::path& application);

private:
    std::filesystem::path folder_;
    std::filesystem::path application_;
};

}  // namespace orvanta

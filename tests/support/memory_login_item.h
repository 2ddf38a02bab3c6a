#pragma once
#include <cerrno>

#include "app/shell/login_item.h"

namespace orvanta::testing {

// A login item kept in memory. `failNext` makes the next change fail and leaves the status as it was;
// `afterRegister` is the status a successful register leaves (on, unless a test wants the desktop to
// answer otherwise).
class MemoryLoginItem final : public LoginItem {
public:
    explicit MemoryLoginItem(LoginItemStatus status = LoginItemStatus::off) : current(status) {}

    LoginItemStatus status() const override { return current; }
    std::expected<void, FileError> registerItem() override {
        ++registers;
        if (failNext)
            return failure();
        current = afterRegister;
        return {};
    }
    std::expected<void, FileError> unregisterItem() override {
        ++unregisters;
        if (failNext)
            return failure();
        current = LoginItemStatus::off;
        return {};
    }
    void openSystemSettings() override { ++settingsOpened; }

    LoginItemStatus current;
    LoginItemStatus afterRegister = LoginItemStatus::on;
    bool failNext = false;
    int registers = 0;
    int unregisters = 0;
    int settingsOpened = 0;

private:
    std::expected<void, FileError> failure() {
        failNext = false;
        return std::unexpected(FileError{FileErrorKind::io, "autostart", EACCES});
    }
};

}  // namespace orvanta::testing

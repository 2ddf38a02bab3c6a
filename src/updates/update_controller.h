#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "system/defaults/user_defaults.h"
#include "updates/update_checker.h"

namespace orvanta {

// The updater's state as the menu and the settings see it.
struct UpdateState {
    enum class Kind { idle, checking, upToDate, ready, failed };
    Kind kind = Kind::idle;
    std::string version;            // ready: the version staged
    std::filesystem::path package;  // ready: the staged file
    std::string text;               // failed: the sentence to show

    static UpdateState idle() { return {}; }
    static UpdateState checking() { return {Kind::checking, {}, {}, {}}; }
    static UpdateState upToDate() { return {Kind::upToDate, {}, {}, {}}; }
    static UpdateState ready(std::string version, std::filesystem::path package) {
        return {Kind::ready, std::move(version), std::move(package), {}};
    }
    static UpdateState failed(std::string text) { return {Kind::failed, {}, {}, std::move(text)}; }
    bool operator==(const UpdateState&) const = default;
};

// The person's automatic-check setting.
class UpdatePreferences {
public:
    virtual ~UpdatePreferences() = default;
    virtual bool checksForUpdates() const = 0;
};

// The updater as the rest of the program sees it: checks once a day when allowed and at once on
// request, remembers the last check, and hands a ready package, verified again, to the desktop's
// package installer. Everything outside is injected; main thread only.
class UpdateController final {
public:
    static constexpr std::string_view lastCheckKey = "updatesCheckedAt";
    static constexpr double interval = 86'400;

    struct Parts {
        // One whole check; `done` is called once, on the main thread, with its result.
        std::function<void(std::function<void(UpdateResult)> done)> check;
        std::shared_ptr<const UpdatePreferences> preferences;
        UserDefaults* defaults = nullptr;
        // Seconds since 1970.
        std::function<double()> now;
        // Runs the action once at (or soon after) the time, on the main thread.
        std::function<void(double at, std::function<void()> action)> schedule;
        // Hands a package to the installer; `opened` is called once, on the main thread.
        std::function<void(const std::filesystem::path& package, std::function<void(bool opened)> opened)>
            open;
        // Reads the staged package once and verifies it; answers a private copy of exactly the bytes
        // that verified, which is what gets handed over, or none.
        std::function<std::optional<std::filesystem::path>(const std::filesystem::path& staged,
                                                           const AppcastItem&)>
            verifiedCopy;
        // Removes a private copy once the installer has had it or did not open (the copies live in the
        // runtime folder, which is memory on most desktops).
        std::function<void(const std::filesystem::path& copy)> discardCopy;
        std::function<void()> beforeInstall;
    };

    explicit UpdateController(Parts parts);
    UpdateController(const UpdateController&) = delete;
    UpdateController& operator=(const UpdateController&) = delete;

    const UpdateState& state() const { return state_; }
    const std::optional<std::filesystem::path>& unopenedPackage() const { return unopenedPackage_; }
    // Told of every real change of the state.
    std::function<void(const UpdateState&)> onChange;

    void start();
    void checkNow();
    // True when the ready package was handed over.
    bool install();
    void automaticChanged();

    // A folder for the person: the home folder written as "~".
    static std::string readable(const std::filesystem::path& path, const std::filesystem::path& home);

private:
    void setState(UpdateState state);
    void arm();
    std::optional<double> lastCheck() const;
    bool automatic() const { return parts_.preferences && parts_.preferences->checksForUpdates(); }

    Parts parts_;
    UpdateState state_;
    std::optional<std::filesystem::path> unopenedPackage_;
    bool armed_ = false;
    std::optional<AppcastItem> readyItem_;
    // The copy handed to the installer last: removed when the installer did not open it, or when a
    // later install hands over a new one. At most one is kept.
    std::optional<std::filesystem::path> handedCopy_;
    std::shared_ptr<UpdateController*> self_ = std::make_shared<UpdateController*>(this);
};

}  // namespace orvanta

#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace orvanta {

// An application as the chooser, the Apps layer, profiles and the sheet editor pass it around. The
// bundle identifier is the desktop-entry id without ".desktop" (or the window class when there is no
// entry); the bundle name is the name the application declares itself, where the Apps layer picks
// its letter keys.
struct AppCandidate {
    std::string bundleID;
    std::string name;  // as shown to the person
    std::optional<std::string> path;
    std::optional<std::string> bundleName;

    bool operator==(const AppCandidate&) const = default;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::AppCandidate> {
    std::size_t operator()(const orvanta::AppCandidate& app) const noexcept {
        const std::hash<std::string> text;
        std::size_t seed = text(app.bundleID);
        seed = seed * 31 + text(app.name);
        seed = seed * 31 + (app.path ? text(*app.path) + 1 : 0);
        return seed * 31 + (app.bundleName ? text(*app.bundleName) + 1 : 0);
    }
};

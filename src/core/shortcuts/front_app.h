#pragma once
#include <cstdint>
#include <string>

namespace orvanta {

// The application in front: its process, its identifier (the desktop-entry id, or the window's
// WM_CLASS where no entry matches), its name and its version ("" where nothing says).
struct FrontApp {
    int32_t pid = 0;
    std::string bundleID;
    std::string name;
    std::string version;

    bool operator==(const FrontApp&) const = default;
};

}  // namespace orvanta

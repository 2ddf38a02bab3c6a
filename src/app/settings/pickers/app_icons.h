#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>

#include "core/settings/app_candidate.h"

namespace orvanta {

// Application icons for the choosers, read from the desktop entry's Icon: an absolute file, or a name
// looked up in the icon themes given (the desktop's theme and its fallback, read on the main thread), then
// hicolor, then the pixmaps folder of each data folder; SVG icons are drawn at the size asked for. Safe on
// any thread; files are read under the same rules as the entries (regular files, capped, never from
// protected folders).
namespace AppIcons {

inline constexpr std::size_t maxIconBytes = 4 * 1024 * 1024;

// The icon at `size` pixels square, or the generic application icon.
QImage read(const AppCandidate& app, const std::filesystem::path& home,
            const std::vector<std::filesystem::path>& dataFolders, int size = 32,
            const std::vector<std::string>& themes = {});
// A neutral rounded square standing for any application.
QImage generic(int size = 32);

}  // namespace AppIcons
}  // namespace orvanta

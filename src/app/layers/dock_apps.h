#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/settings/app_candidate.h"
#include "system/desktop/desktop_entries.h"

namespace orvanta {

// The applications the desktop keeps as favourites (its dock or dash), in their order: the Apps layer
// places them first.
namespace DockApps {

// Favourites as desktop-file names ("org.gnome.Nautilus.desktop") made into candidates: each once, named
// by its desktop entry (else its identifier), with the entry's path; names that are not desktop files
// are skipped.
std::vector<AppCandidate> fromFavourites(const std::vector<std::string>& desktopFiles,
                                         const DesktopEntries& entries,
                                         const std::vector<std::string>& folders);

// GNOME's `favorite-apps`; none when the desktop keeps no such list (no GNOME Shell settings schema).
std::optional<std::vector<std::string>> gnomeFavourites();

// The favourites of the desktop that runs, none when it has none.
std::optional<std::vector<AppCandidate>> current();

}  // namespace DockApps
}  // namespace orvanta

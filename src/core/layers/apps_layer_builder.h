#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys/key_id.h"
#include "core/layers/layer.h"
#include "core/legends/command_key_map.h"
#include "core/settings/app_candidate.h"

namespace orvanta {

// Puts applications on the letter keys of their names for the Apps layer: while right command is
// held, a letter opens the application placed on it. Favourites come first, then running applications.
namespace AppsLayerBuilder {

inline constexpr std::string_view layerName = "Apps";
// Vendor names taken off the front of an application's name before its letters are used.
inline constexpr std::string_view droppedPrefixes[] = {"Microsoft ", "Adobe ", "Google "};

// Right command.
const LayerTrigger& trigger();

using LetterKeys = std::map<std::string, KeyID>;
using BundleName = std::function<std::optional<std::string>(const std::string& bundleID)>;

// Which key types each letter with command held, the first key in key order winning.
LetterKeys letterKeys(const CommandKeyMap& keyMap);
// The letters of a name as matched: trimmed, one vendor prefix dropped, case, accents and width folded.
std::vector<std::string> letters(std::string_view name);
// The keys an application could go on, best first: the letters of its name, else of its bundle name,
// else of the last piece of its identifier, whichever first finds a key at all.
std::vector<KeyID> placeable(const AppCandidate& app, const LetterKeys& letterKeys,
                             const BundleName& bundleName);

struct Placed {
    std::map<KeyID, LayerKey> keys;
    std::vector<AppCandidate> unplaced;
};
// Each application, favourites before running ones and each identifier once, on the first of its keys
// not taken.
Placed build(const std::vector<AppCandidate>& dock, const std::vector<AppCandidate>& running,
             const LetterKeys& letterKeys, const std::set<KeyID>& taken, const BundleName& bundleName);

struct Made {
    Layer layer;
    std::vector<AppCandidate> unplaced;
};
Made makeLayer(const std::vector<AppCandidate>& dock, const std::vector<AppCandidate>& running,
               const LetterKeys& letterKeys, const UUID& id, const BundleName& bundleName);

}  // namespace AppsLayerBuilder
}  // namespace orvanta

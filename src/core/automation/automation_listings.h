#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/layers/layer.h"
#include "core/theme/theme.h"

namespace orvanta {

// The rows the command-line tool lists, as a table for a person or JSON for a script, and the one rule
// that picks a theme or profile by id or name. Pure: callers hand in what the files hold.
namespace AutomationListings {

struct LayerRow {
    std::string name;
    std::string trigger;
    std::optional<std::string> app;
    bool enabled = false;
    bool needsReview = false;
    int64_t keys = 0;
    bool operator==(const LayerRow&) const = default;
};

struct ThemeRow {
    std::string id;
    std::string name;
    std::optional<std::string> family;
    bool inUse = false;
    bool operator==(const ThemeRow&) const = default;
};

struct SheetRow {
    std::string app;
    std::string name;
    int64_t renamed = 0;
    int64_t hidden = 0;
    int64_t added = 0;
    bool operator==(const SheetRow&) const = default;
};

inline constexpr std::string_view ownThemePrefix = "mine-";
inline constexpr std::size_t maxThemeFileBytes = 1'048'576;

// No data, or data that is no layers document, gives no rows.
std::vector<LayerRow> layers(const std::optional<std::string>& data);
std::vector<LayerRow> rows(std::span<const Layer> layers);

bool isOwnThemeID(std::string_view id);
std::vector<Theme> mineThemes(std::span<const std::string> files);
// The valid own themes, the first of each id, in file-browser order of their names, then by id.
std::vector<Theme> mine(std::span<const Theme> themes);
std::vector<ThemeRow> themes(std::span<const Theme> builtIns, std::span<const Theme> mineThemes,
                             const std::optional<std::string>& inUseID);

std::string text(std::span<const LayerRow> rows);
std::string text(std::span<const ThemeRow> rows);
std::string text(std::span<const SheetRow> rows);
std::string json(std::span<const LayerRow> rows);
std::string json(std::span<const ThemeRow> rows);
std::string json(std::span<const SheetRow> rows);

// All layers when there is no name; otherwise those named so (case and diacritics ignored) or held on
// the trigger the name reads as.
std::vector<Layer> layers(std::span<const Layer> layers, const std::optional<std::string>& named);

struct Candidate {
    std::string id;
    std::string name;
};
// The id of the one candidate a query means: an id in any case, else the one name equal to it, else the
// one name containing it. Several answers are none.
std::optional<std::string> match(std::string_view query, std::span<const Candidate> candidates);

}  // namespace AutomationListings

}  // namespace orvanta

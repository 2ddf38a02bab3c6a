#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/theme/theme.h"

namespace orvanta {

// The pure rules of the person's own themes: their ids, their order, unique names, and which of two
// files holding one theme is kept.
namespace OwnThemes {

// "mine-" and the number as eight lower-case hexadecimal digits, whatever the locale.
std::string mineID(std::uint32_t number);

// How many numbers newID draws before it gives up: a working random source practically never
// needs a second one.
inline constexpr int maxIDDraws = 1000;

enum class NewIDError { randomSourceStuck };
std::string_view caseName(NewIDError error);
// "No free id for a new theme could be drawn."
std::string message(NewIDError error);

// Draws numbers until one gives an id `taken` refuses; fails after maxIDDraws draws.
std::expected<std::string, NewIDError> newID(const std::function<std::uint32_t()>& random,
                                             const std::function<bool(const std::string&)>& taken);

// The name unchanged when no taken name equals it regardless of case; else the first of "name 2",
// "name 3"... that is free, the name cut (in characters as a person sees them) so that the whole
// stays within 60 and trailing spaces dropped before the suffix.
std::string uniqueName(std::string_view name, const std::vector<std::string>& taken);

// The display order of own themes: names as a file browser orders them, then ids.
bool byName(const Theme& a, const Theme& b);

// One file that holds an own theme, as the folder load weighs two files of one id.
struct FileCopy {
    std::int64_t modifiedNs = 0;  // modification time; the earliest value when the file has none
    bool hasCanonicalName = false;
};
// True when `candidate` replaces the present winner: it is newer, or as old and alone in having the
// canonical name.
bool copyWins(const FileCopy& candidate, const FileCopy& winner);

}  // namespace OwnThemes
}  // namespace orvanta

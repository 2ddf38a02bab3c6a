#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/util/function_ref.h"

namespace orvanta {

// Shortens a shortcut's name until it fits on a cheatsheet keycap. Pure and stateless; callable from
// any thread.
namespace CheatLabel {

struct Fit {
    std::string text;
    bool truncated = false;  // the text is not the whole name
    bool operator==(const Fit&) const = default;
};

// Leading verbs that say little on a keycap: "Toggle Sidebar" reads fine as "Sidebar".
std::span<const std::string_view, 9> droppableVerbs();

// The whole name when it fits, else the name without its leading verb, else the longest prefix
// ending after a whole word (at a space, after a hyphen or slash inside a word, or between two
// characters of a script that breaks anywhere) followed by "…", else the first such word all the same.
// fits is the caller's measure and is asked about each candidate in that order.
Fit fit(std::string_view name, FunctionRef<bool(std::string_view)> fits);

// Whether a line may break between this character and a neighbour without a space: Thai, Lao,
// Myanmar, Khmer and the CJK scripts, judged by the character's first scalar. Hangul breaks at spaces.
bool breaksBetweenCharacters(std::string_view character);

// The label after its leading toggle phrase or verb (and an article after it), or nothing when no
// entry leaves any text.
std::optional<std::string> droppingLeadingVerb(std::string_view label);

}  // namespace CheatLabel
}  // namespace orvanta

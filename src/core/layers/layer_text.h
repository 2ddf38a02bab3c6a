#pragma once
#include <string>
#include <string_view>

namespace orvanta {

// Texts that reach a layer from a file, a link or the command line may carry invisible characters that
// would type something other than what the person sees, reorder the text or break the board's captions.
namespace LayerText {

struct Cleaned {
    std::string text;
    int removed = 0;  // scalars dropped; turning a line break into a line feed is not a removal

    bool operator==(const Cleaned&) const = default;
};

// Drops control, format and direction-control characters, turns every style of line break into one line
// feed, keeps tabs, joiners inside words of joining scripts and emoji sequences, and the tags of a flag
// sequence. Text that is not UTF-8 comes back with U+FFFD in place of each malformed sequence.
Cleaned clean(std::string_view text);

}  // namespace LayerText
}  // namespace orvanta

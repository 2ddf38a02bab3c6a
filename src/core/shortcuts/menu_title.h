#pragma once
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace orvanta {

// The text rules a menu item's title goes through on its way to becoming a shortcut's name. Pure and
// stateless; callable from any thread.
namespace MenuTitle {

struct QuotePair {
    char32_t opening;
    char32_t closing;
    bool operator==(const QuotePair&) const = default;
};

// The nine quotation styles document names appear in, opening to closing.
std::span<const QuotePair, 9> quotes();
const std::set<char32_t>& openingScalars();
// Words a title is left ending in once a quoted name is taken out ("Move “Notes” to"), lower case.
std::span<const std::string_view, 13> danglingWords();

// Zero-width spaces removed, no-break spaces made plain, blanks trimmed, and every trailing "…" or
// "..." taken off: "Save As…" and "Save As..." are the same command.
std::string normalize(std::string_view title);

// The name shown for a normalised title: quoted document names and the words they leave dangling
// are removed, and "Undo Typing", "Undo: Typing" or "Redo Paste Style" become just "Undo" or "Redo", so that
// the name does not change with whatever the document or the last edit happens to be.
std::string harvested(std::string_view title);

}  // namespace MenuTitle
}  // namespace orvanta

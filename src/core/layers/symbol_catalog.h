#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta {

// The symbols a layer key may show, in the groups the picker lists them in.
namespace SymbolCatalog {

struct Group {
    std::string title;
    std::vector<std::string> names;
    bool operator==(const Group&) const = default;
};

const std::vector<Group>& groups();
// Every name of every group, in group order; the first, "globe", is what a key switched to a symbol look
// starts with.
const std::vector<std::string>& names();
// The groups keeping only the names `loads` accepts; groups left without names are dropped.
std::vector<Group> drawable(const std::function<bool(const std::string&)>& loads);
// "arrow.up.circle" -> "arrow up circle".
std::string readable(std::string_view name);
// The names whose readable form and group title hold every word of the query (split at blanks and full
// stops, case and accents ignored), in catalogue order; every name for a query without words.
std::vector<std::string> matching(std::string_view query);

}  // namespace SymbolCatalog

// The words for a symbol: a short phrase for sentences ("a globe") and a label for tips ("Globe").
namespace SymbolWords {

inline constexpr std::string_view unknown = "a symbol";

const std::vector<std::pair<std::string, std::string>>& table();
std::string phrase(std::string_view name);
// The phrase without its leading "a ", "an " or "the ", its first character upper-cased.
std::string label(std::string_view name);
// "Lock" for "lock", else the label.
std::string keyName(std::string_view name);

}  // namespace SymbolWords
}  // namespace orvanta

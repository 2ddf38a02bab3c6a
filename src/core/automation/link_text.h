#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta {

// Our own reading and writing of links: a general URL class would change the case of the host and the
// escapes of the query, and a link's verb and parameters must reach the grammar exactly as sent.
namespace LinkText {

// Characters written unchanged in a link's parameter names and values.
inline constexpr std::string_view queryAllowed =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/@";

// "%41" becomes "A"; a "+" stays a "+". Nothing when an escape is malformed or the result is not UTF-8.
std::optional<std::string> percentDecoded(std::string_view text);
// Every byte of a character outside `allowed` as "%" and two upper-case hexadecimal digits.
std::string percentEncoded(std::string_view text, std::string_view allowed = queryAllowed);

struct Parts {
    std::string scheme;                                      // as written
    std::string host;                                        // percent-decoded; empty when there is none
    std::string path;                                        // percent-decoded
    std::vector<std::pair<std::string, std::string>> query;  // decoded names and values, in order
    bool operator==(const Parts&) const = default;
};

// Why a link could not be split.
enum class Problem : uint8_t {
    noScheme,      // nothing before a ":" that could be a scheme
    brokenEscape,  // a "%" not followed by two hexadecimal digits
    notUTF8,       // a part is not UTF-8 text once its escapes are decoded
};

// scheme ":" ["//" authority] path ["?" query] ["#" fragment]; the user, password, port and fragment
// are not kept.
std::expected<Parts, Problem> split(std::string_view link);

}  // namespace LinkText

}  // namespace orvanta

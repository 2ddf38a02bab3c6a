#pragma once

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

// scheme ":" ["//" authority] path ["?" query] ["#" fragment]; the user, password, port and fragment
// are not kept. Nothing when there is no scheme or a part cannot be decoded.
std::optional<Parts> split(std::string_view link);

}  // namespace LinkText

}  // namespace orvanta

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// An absolute address such as https://host/path, split into its parts. Only text made of the characters
// an address may hold is accepted; nothing is decoded or normalised, so `text` is exactly what was read.
struct WebAddress {
    std::string text;
    std::string scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::string host;  // empty when the address has no authority
    std::optional<uint16_t> port;
    std::string path;

    // None for anything that is not an absolute address with a scheme.
    static std::optional<WebAddress> parse(std::string_view text);

    // The last path component's text after its last dot, "" when it has none.
    std::string pathExtension() const;

    bool operator==(const WebAddress&) const = default;
};

}  // namespace orvanta

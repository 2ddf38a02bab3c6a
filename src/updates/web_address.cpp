#include "updates/web_address.h"

#include <charconv>

namespace orvanta {
namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Unreserved and reserved characters, with "%" only as the start of an escape.
bool hasOnlyAddressCharacters(std::string_view text) {
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isAlpha(c) || isDigit(c) || allowed.find(c) != allowed.npos)
            continue;
        if (c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace

std::optional<WebAddress> WebAddress::parse(std::string_view text) {
    if (text.empty() || !hasOnlyAddressCharacters(text))
        return std::nullopt;
    const auto colon = text.find(':');
    if (colon == text.npos || colon == 0 || !isAlpha(text[0]))
        return std::nullopt;
    for (char c : text.substr(0, colon))
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;

    WebAddress address;
    address.text = std::string(text);
    address.scheme = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    // The fragment and the query are not needed by any caller; they only end the path.
    if (auto end = rest.find_first_of("?#"); end != rest.npos)
        rest = rest.substr(0, end);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto authorityEnd = rest.find('/');
        std::string_view authority = rest.substr(0, authorityEnd);
        address.path = authorityEnd == rest.npos ? "" : std::string(rest.substr(authorityEnd));
        if (auto at = authority.rfind('@'); at != authority.npos) {
            std::string_view userInfo = authority.substr(0, at);
            authority.remove_prefix(at + 1);
            if (auto split = userInfo.find(':'); split != userInfo.npos) {
                address.user = std::string(userInfo.substr(0, split));
                address.password = std::string(userInfo.substr(split + 1));
            } else {
                address.user = std::string(userInfo);
            }
        }
        std::string_view host = authority;
        std::optional<std::string_view> port;
        if (authority.starts_with('[')) {
            const auto close = authority.find(']');
            if (close == authority.npos)
                return std::nullopt;
            host = authority.substr(0, close + 1);
            std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after.front() != ':')
                    return std::nullopt;
                port = after.substr(1);
            }
        } else if (auto split = authority.rfind(':'); split != authority.npos) {
            host = authority.substr(0, split);
            port = authority.substr(split + 1);
        }
        if (host.find_first_of("[]") != host.npos && !host.starts_with('['))
            return std::nullopt;
        address.host = std::string(host);
        if (port) {
            uint16_t number = 0;
            auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), number);
            if (port->empty() || error != std::errc() || end != port->data() + port->size() ||
                !isDigit(port->front()))
                return std::nullopt;
            address.port = number;
        }
    } else {
        address.path = std::string(rest);
    }
    return address;
}

std::string WebAddress::pathExtension() const {
    std::string_view last = path;
    if (auto slash = last.rfind('/'); slash != last.npos)
        last.remove_prefix(slash + 1);
    const auto dot = last.rfind('.');
    if (dot == last.npos || dot == 0)
        return {};
    return std::string(last.substr(dot + 1));
}

}  // namespace orvanta

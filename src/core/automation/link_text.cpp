#include "core/automation/link_text.h"

#include "core/text/unicode.h"

namespace orvanta::LinkText {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isSchemeCharacter(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first)
        return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

namespace {

std::expected<std::string, Problem> decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size())
            return std::unexpected(Problem::brokenEscape);
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::unexpected(Problem::brokenEscape);
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!unicode::isValidUTF8(out))
        return std::unexpected(Problem::notUTF8);
    return out;
}

}  // namespace

std::optional<std::string> percentDecoded(std::string_view text) {
    auto out = decoded(text);
    if (!out)
        return std::nullopt;
    return std::move(*out);
}

std::string percentEncoded(std::string_view text, std::string_view allowed) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (allowed.find(c) != std::string_view::npos) {
            out.push_back(c);
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        out.push_back('%');
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0F]);
    }
    return out;
}

std::expected<Parts, Problem> split(std::string_view link) {
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::unexpected(Problem::noScheme);
    for (std::size_t i = 0; i < colon; ++i)
        if (!isSchemeCharacter(link[i], i == 0))
            return std::unexpected(Problem::noScheme);
    Parts parts;
    parts.scheme = std::string(link.substr(0, colon));
    std::string_view rest = link.substr(colon + 1);
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    std::string_view query;
    bool hasQuery = false;
    if (const std::size_t mark = rest.find('?'); mark != std::string_view::npos) {
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
        hasQuery = true;
    }
    std::string_view host;
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
            authority.remove_prefix(at + 1);
        if (const std::size_t port = authority.rfind(':'); port != std::string_view::npos)
            authority = authority.substr(0, port);
        host = authority;
    }
    auto decodedHost = decoded(host);
    if (!decodedHost)
        return std::unexpected(decodedHost.error());
    auto decodedPath = decoded(rest);
    if (!decodedPath)
        return std::unexpected(decodedPath.error());
    parts.host = std::move(*decodedHost);
    parts.path = std::move(*decodedPath);
    if (hasQuery && !query.empty()) {
        std::size_t start = 0;
        while (start <= query.size()) {
            std::size_t end = query.find('&', start);
            if (end == std::string_view::npos)
                end = query.size();
            const std::string_view item = query.substr(start, end - start);
            const std::size_t equals = item.find('=');
            auto name = decoded(item.substr(0, equals));
            if (!name)
                return std::unexpected(name.error());
            auto value = equals == std::string_view::npos ? std::expected<std::string, Problem>(std::string())
                                                          : decoded(item.substr(equals + 1));
            if (!value)
                return std::unexpected(value.error());
            parts.query.emplace_back(std::move(*name), std::move(*value));
            start = end + 1;
        }
    }
    return parts;
}

}  // namespace orvanta::LinkText

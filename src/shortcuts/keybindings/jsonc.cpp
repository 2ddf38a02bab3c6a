#include "shortcuts/keybindings/jsonc.h"

#include "core/text/unicode.h"
#include "shortcuts/keybindings/keybinding_reader.h"

namespace orvanta::JSONC {

std::optional<std::string> strip(std::string_view data) {
    if (data.starts_with("\xEF\xBB\xBF"))
        data.remove_prefix(3);
    if (!unicode::isValidUTF8(data))
        return std::nullopt;
    std::string out;
    out.reserve(data.size());
    bool inString = false;
    bool escaped = false;
    std::size_t depth = 0;
    // The last significant output character, the one before it, and where the last one stands.
    char last = 0;
    char beforeLast = 0;
    std::size_t lastAt = 0;
    std::size_t significant = 0;
    auto mark = [&](char c) {
        beforeLast = last;
        last = c;
        lastAt = out.size() - 1;
        ++significant;
    };
    std::size_t i = 0;
    while (i < data.size()) {
        const char c = data[i];
        if (inString) {
            out += c;
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < data.size() && data[i + 1] == '*') {
            if (data.size() - i < 4)
                return std::nullopt;
            const auto close = data.find("*/", i + 2);
            if (close == std::string_view::npos)
                return std::nullopt;
            out += ' ';
            i = close + 2;
            continue;
        }
        if (c == '/' && i + 1 < data.size() && data[i + 1] == '/') {
            const auto end = data.find_first_of("\n\r", i + 2);
            out += ' ';
            if (end == std::string_view::npos)
                break;
            i = end;
            continue;
        }
        switch (c) {
            case '"':
                out += c;
                mark(c);
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > maxDepth)
                    return std::nullopt;
                out += c;
                mark(c);
                break;
            case ']':
            case '}':
                if (depth > 0)
                    --depth;
                if (last == ',' && significant > 1 && beforeLast != ',' && beforeLast != '[' &&
                    beforeLast != '{')
                    out[lastAt] = ' ';
                out += c;
                mark(c);
                break;
            case ' ':
            case '\t':
            case '\n':
            case '\r':
                out += c;
                break;
            default:
                out += c;
                mark(c);
                break;
        }
        ++i;
    }
    return out;
}

std::optional<JSONValue> parse(std::string_view data) {
    auto plain = strip(data);
    if (!plain)
        return std::nullopt;
    auto value = JSONValue::parse(*plain, KeybindingReader::defaultMaxBytes * 4);
    if (!value || !(value->isArray() || value->isObject()))
        return std::nullopt;
    return std::move(*value);
}

}  // namespace orvanta::JSONC

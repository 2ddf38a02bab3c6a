#include "shortcuts/keybindings/config_lines.h"

#include "core/text/unicode.h"

namespace orvanta::ConfigLines {

std::u32string decode(std::string_view data) {
    std::u32string text = unicode::decodeUTF8(data);
    if (!text.empty() && text.front() == U'\uFEFF')
        text.erase(0, 1);
    return text;
}

std::vector<std::u32string> split(const std::u32string& text, bool keepEmpty) {
    std::vector<std::u32string> lines;
    std::u32string current;
    auto finish = [&] {
        if (keepEmpty || !current.empty())
            lines.push_back(std::move(current));
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        switch (c) {
            case U'\r':
                if (i + 1 < text.size() && text[i + 1] == U'\n')
                    ++i;
                finish();
                break;
            case U'\n':
            case U'\v':
            case U'\f':
            case U'\u0085':
            case U'\u2028':
            case U'\u2029':
                finish();
                break;
            default:
                current.push_back(c);
        }
    }
    if (!current.empty())
        finish();
    return lines;
}

bool isBlank(char32_t c) {
    return c == U'\t' || unicode::generalCategory(c) == unicode::GeneralCategory::spaceSeparator;
}

std::u32string trimmed(std::u32string_view text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return std::u32string(text.substr(start, end - start));
}

std::string utf8(std::u32string_view text) {
    return unicode::encodeUTF8(text);
}

}  // namespace orvanta::ConfigLines

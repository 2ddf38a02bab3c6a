#include "core/theme/theme_file.h"

#include "core/text/unicode.h"
#include "core/theme/theme_limits.h"

namespace orvanta::ThemeFile {

namespace {

bool endsWithExtension(std::string_view name, std::string_view extension) {
    return name.size() > extension.size() && name.ends_with(extension) &&
           name[name.size() - extension.size() - 1] == '.';
}

std::string replacedWithSpace(std::string_view text, char from) {
    std::string out(text);
    for (char& c : out)
        if (c == from)
            c = ' ';
    return out;
}

std::string_view trimSpacesAndTabs(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The longest run of whole grapheme clusters from the start that fits in `maxBytes`.
std::string cutToBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return std::string(text);
    std::string out;
    for (const std::string& cluster : unicode::graphemeClusters(text)) {
        if (out.size() + cluster.size() > maxBytes)
            break;
        out += cluster;
    }
    return out;
}

}  // namespace

std::string canonicalName(std::string_view id) {
    return std::string(id) + "." + std::string(fileExtension);
}

std::string formerName(std::string_view id) {
    return std::string(id) + "." + std::string(formerExtension);
}

bool isThemeFileName(std::string_view name) {
    return !name.starts_with('.') &&
           (endsWithExtension(name, fileExtension) || endsWithExtension(name, formerExtension));
}

std::string exportName(std::string_view themeName) {
    std::string text = replacedWithSpace(replacedWithSpace(themeName, '/'), ':');
    text = ThemeLimits::cleanName(text, ThemeLimits::maxNameLength);
    std::string_view rest = text;
    while (rest.starts_with('.'))
        rest.remove_prefix(1);
    rest = trimSpacesAndTabs(rest);
    // Sixty characters of four-byte clusters outgrow a file name; cut by bytes as well, then trim what
    // the cut may have left at the end.
    const std::size_t room = maxFileNameBytes - 1 - fileExtension.size();
    std::string stem = cutToBytes(rest, room);
    stem = std::string(trimSpacesAndTabs(stem));
    if (stem.empty())
        stem = "Theme";
    return stem + "." + std::string(fileExtension);
}

}  // namespace orvanta::ThemeFile

#include "app/cheatsheets/cheatsheet_paper.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "core/text/unicode.h"
#include "system/files/regular_file.h"

namespace orvanta::CheatsheetPaper {
namespace {

constexpr std::size_t maxFileBytes = 64 * 1024;

std::optional<std::string> smallFile(const std::filesystem::path& file) {
    auto text = readRegularFile(file, maxFileBytes);
    if (!text)
        return std::nullopt;
    return *text;
}

}  // namespace

std::optional<QSizeF> named(std::string_view name) {
    const std::string lower = unicode::lowercased(name);
    if (lower == "a4" || lower.starts_with("iso_a4"))
        return a4;
    if (lower == "letter" || lower.starts_with("na_letter"))
        return letter;
    return std::nullopt;
}

std::optional<QSizeF> fromLpoptions(const std::filesystem::path& file) {
    const auto text = smallFile(file);
    if (!text)
        return std::nullopt;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("Default "))
            continue;
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            if (word.starts_with("media="))
                // "media=A4,Auto": the size is the first member.
                return named(std::string_view(word).substr(
                    6, word.find(',') == std::string::npos ? std::string::npos : word.find(',') - 6));
    }
    return std::nullopt;
}

std::optional<QSizeF> fromPapersize(const std::filesystem::path& file) {
    const auto text = smallFile(file);
    if (!text)
        return std::nullopt;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word.starts_with('#'))
            continue;
        return named(word);
    }
    return std::nullopt;
}

QSizeF systemPaperSize() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        if (auto size = fromLpoptions(std::filesystem::path(home) / ".cups" / "lpoptions"))
            return *size;
    if (auto size = fromLpoptions("/etc/cups/lpoptions"))
        return *size;
    if (const char* variable = std::getenv("PAPERSIZE"); variable != nullptr)
        if (auto size = named(variable))
            return *size;
    if (auto size = fromPapersize("/etc/papersize"))
        return *size;
    return letter;
}

}  // namespace orvanta::CheatsheetPaper

#include "render/legends/hyphenation.h"

#include <hyphen.h>

#include <QList>
#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace orvanta::Hyphenation {

namespace {

constexpr std::string_view dictionaryFolder = "/usr/share/hyphen";
// The language the program's own texts are written in.
constexpr std::string_view programLanguage = "en_US";
// Both halves of a hyphenated word keep at least this many characters.
constexpr int shortestPart = 2;

struct FreeDictionary {
    void operator()(HyphenDict* dictionary) const { hnj_hyphen_free(dictionary); }
};
using Dictionary = std::unique_ptr<HyphenDict, FreeDictionary>;

struct Dictionaries {
    std::mutex lock;
    // By language as asked; null when none covers it.
    std::map<std::string, Dictionary, std::less<>> loaded;
};

Dictionaries& dictionaries() {
    static Dictionaries shared;
    return shared;
}

// "pt-BR.UTF-8@euro" -> "pt_BR".
std::string normalised(std::string_view language) {
    std::string name(language.substr(0, language.find_first_of(".@")));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

std::optional<std::filesystem::path> dictionaryFile(const std::string& language) {
    namespace fs = std::filesystem;
    if (language.empty() || language == "C" || language == "POSIX") {
        return std::nullopt;
    }
    const fs::path folder(dictionaryFolder);
    std::error_code error;
    if (const fs::path exact = folder / ("hyph_" + language + ".dic"); fs::is_regular_file(exact, error)) {
        return exact;
    }
    const std::string base = language.substr(0, language.find('_'));
    if (const fs::path general = folder / ("hyph_" + base + ".dic"); fs::is_regular_file(general, error)) {
        return general;
    }
    // Any region of the language, the same one every time.
    std::vector<fs::path> regional;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("hyph_" + base + "_") && name.ends_with(".dic")) {
            regional.push_back(it->path());
        }
    }
    if (regional.empty()) {
        return std::nullopt;
    }
    return *std::min_element(regional.begin(), regional.end());
}

// The dictionary for the language, loaded on first use; null when none covers it. The caller holds the lock.
HyphenDict* dictionary(std::string_view language) {
    auto& shared = dictionaries();
    if (const auto it = shared.loaded.find(language); it != shared.loaded.end()) {
        return it->second.get();
    }
    Dictionary loaded;
    if (const auto file = dictionaryFile(normalised(language))) {
        loaded.reset(hnj_hyphen_load(file->c_str()));
    }
    // Dictionaries are in UTF-8 or, like the German one, in ISO 8859-1; any other set is left alone.
    if (loaded && !loaded->utf8 && std::string_view(loaded->cset) != "ISO8859-1") {
        loaded.reset();
    }
    return shared.loaded.emplace(std::string(language), std::move(loaded)).first->second.get();
}

}  // namespace

bool covers(std::string_view language) {
    std::lock_guard guard(dictionaries().lock);
    return dictionary(language) != nullptr;
}

std::vector<int> points(std::string_view word, std::string_view language) {
    QString text = QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
    // The letters the word starts with; what follows them (a full stop, an ellipsis) stays with the tail.
    const auto end =
        std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isLetter() && !c.isMark(); });
    text.truncate(end - text.begin());
    if (text.isEmpty()) {
        return {};
    }
    // Dictionaries hold lower-case patterns; the character boundaries are those of the lower-case word.
    const QString lowered = text.toLower();
    // The dictionary answers by code point; a character may hold several.
    std::vector<int> boundaries;  // code points up to the end of each character
    {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lowered);
        for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
            boundaries.push_back(static_cast<int>(lowered.first(at).toUcs4().size()));
        }
    }
    const int characters = static_cast<int>(boundaries.size());
    if (characters < 2 * shortestPart) {
        return {};
    }
    char** replacements = nullptr;
    int* positions = nullptr;
    int* cuts = nullptr;
    std::vector<int> found;
    std::vector<char> hyphens;
    int size = 0;
    {
        std::lock_guard guard(dictionaries().lock);
        HyphenDict* dict = dictionary(language);
        if (!dict) {
            return {};
        }
        // An 8-bit dictionary answers by byte, which is by code point there too.
        QByteArray lower;
        if (dict->utf8) {
            lower = lowered.toUtf8();
        } else {
            if (!std::all_of(lowered.begin(), lowered.end(), [](QChar c) { return c.unicode() < 0x100; })) {
                return {};
            }
            lower = lowered.toLatin1();
        }
        size = static_cast<int>(lower.size());
        hyphens.assign(static_cast<std::size_t>(size) + 5, '0');
        // The two characters kept on either side are counted below, by character rather than by byte.
        if (hnj_hyphen_hyphenate2(dict, lower.constData(), size, hyphens.data(), nullptr, &replacements,
                                  &positions, &cuts) != 0) {
            hyphens.assign(hyphens.size(), '0');
        }
    }
    for (int c = characters - 1 - shortestPart; c >= shortestPart - 1; --c) {
        // A point after the last code point of character c: a hyphen between characters c and c + 1.
        const int last = boundaries[static_cast<std::size_t>(c)] - 1;
        const bool replaced = replacements && replacements[last];
        if ((hyphens[static_cast<std::size_t>(last)] & 1) != 0 && !replaced) {
            found.push_back(c + 1);
        }
    }
    if (replacements) {
        for (int i = 0; i < size; ++i) {
            std::free(replacements[i]);
        }
        std::free(replacements);
    }
    std::free(positions);
    std::free(cuts);
    return found;
}

const std::string& userLanguage() {
    static const std::string language = [] {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char* value = std::getenv(name); value && *value) {
                const std::string named = normalised(value);
                // A locale that names no language (C, POSIX) reads the program's own English.
                return named == "C" || named == "POSIX" ? std::string(programLanguage) : named;
            }
        }
        return std::string(programLanguage);
    }();
    return language;
}

}  // namespace orvanta::Hyphenation

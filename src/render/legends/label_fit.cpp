#include "render/legends/label_fit.h"

#include <fmt/format.h>
#include <cmath>
#include <map>
#include <mutex>

#include "core/shortcuts/cheat_label.h"
#include "core/text/unicode.h"
#include "render/legends/legend_metrics.h"

namespace orvanta::LabelFit {

namespace {

constexpr std::size_t cacheLimit = 4000;
constexpr int labelWeight = 600;

struct Cache {
    std::mutex lock;
    std::map<std::string, Result, std::less<>> fits;
};

Cache& cache() {
    static Cache shared;
    return shared;
}

gfx::Font labelFont(double size) {
    return LegendMetrics::font(LegendFont::system, labelWeight, size);
}

std::string joined(const std::vector<std::string>& characters, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        text += characters[i];
    }
    return text;
}

struct Split {
    std::string head;
    std::string tail;
};

std::optional<Split> hyphenated(std::string_view word, std::string_view prefix, std::string_view language,
                                FunctionRef<bool(std::string_view)> fits) {
    const std::vector<std::string> characters = unicode::graphemeClusters(word);
    const std::size_t n = characters.size();
    if (n < 4) {
        return std::nullopt;
    }
    for (const std::string& character : characters) {
        if (CheatLabel::breaksBetweenCharacters(character)) {
            return std::nullopt;
        }
    }
    auto headFits = [&](std::size_t p) { return fits(std::string(prefix) + joined(characters, 0, p) + "-"); };
    auto tailFits = [&](std::size_t p) { return fits(joined(characters, p, n)); };
    auto split = [&](std::size_t p) { return Split{joined(characters, 0, p), joined(characters, p, n)}; };

    std::vector<std::size_t> candidates;
    for (int point : Hyphenation::points(word, language)) {
        const auto p = static_cast<std::size_t>(point);
        if (p >= 2 && p <= n - 2 && headFits(p)) {
            candidates.push_back(p);
        }
    }
    for (std::size_t p : candidates) {
        if (tailFits(p)) {
            return split(p);
        }
    }
    // A break the dictionary does not give reads as a misspelling ("Bookmar-ks"): the word stays whole
    // and the label is shortened instead.
    if (!candidates.empty()) {
        return split(candidates.front());
    }
    return std::nullopt;
}

std::string key(double size, double floor, double width, int maxLines, std::string_view language,
                std::string_view text) {
    return fmt::format("{}|{}|{}|{}|{}|{}", size, floor, width, maxLines, language, text);
}

}  // namespace

std::optional<std::vector<std::string>> lines(std::string_view text, const gfx::Font& font, double width,
                                              int maxLines, bool hyphenate, std::string_view language) {
    auto fits = [&](std::string_view piece) { return LegendMetrics::line(piece, font).width <= width; };

    std::vector<std::string> words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) {
            words.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    if (words.empty()) {
        return std::nullopt;
    }

    std::vector<std::string> finished;
    std::string current;
    for (std::string word : words) {
        while (true) {
            if (static_cast<int>(finished.size()) >= maxLines) {
                return std::nullopt;
            }
            const std::string candidate = current.empty() ? word : current + " " + word;
            if (fits(candidate)) {
                current = candidate;
                break;
            }
            if (!current.empty() && fits(word)) {
                finished.push_back(std::move(current));
                current.clear();
                continue;
            }
            if (hyphenate) {
                const std::string prefix = current.empty() ? std::string() : current + " ";
                if (auto split = hyphenated(word, prefix, language, fits)) {
                    finished.push_back(prefix + split->head + "-");
                    word = std::move(split->tail);
                    current.clear();
                    continue;
                }
            }
            if (current.empty()) {
                return std::nullopt;
            }
            finished.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) {
        finished.push_back(std::move(current));
    }
    if (static_cast<int>(finished.size()) > maxLines) {
        return std::nullopt;
    }
    return finished;
}

Result fit(std::string_view text, double size, double floor, double width, int maxLines,
           std::string_view language) {
    const std::string cacheKey = key(size, floor, width, maxLines, language, text);
    {
        std::lock_guard guard(cache().lock);
        if (auto hit = cache().fits.find(cacheKey); hit != cache().fits.end()) {
            return hit->second;
        }
    }

    const double lo = std::min(size, floor);
    std::vector<double> sizes;
    // A size that is not a number would make the walk below endless; it sets nothing.
    if (std::isfinite(size) && std::isfinite(floor)) {
        if (lo + 0.001 < size) {
            for (double s = size; s > lo + 0.001;) {
                sizes.push_back(s);
                const double next = s - 0.25;
                if (!(next < s)) {
                    break;
                }
                s = next;
            }
        }
        sizes.push_back(lo);
    }

    Result result{{}, false, lo};
    if (!sizes.empty()) {
        const CheatLabel::Fit shortened = CheatLabel::fit(text, [&](std::string_view candidate) {
            for (double s : sizes) {
                if (lines(candidate, labelFont(s), width, maxLines, false)) {
                    return true;
                }
            }
            return lines(candidate, labelFont(lo), width, maxLines, true, language).has_value();
        });
        result.truncated = shortened.truncated;
        bool found = false;
        for (double s : sizes) {
            if (auto set = lines(shortened.text, labelFont(s), width, maxLines, false)) {
                result.lines = std::move(*set);
                result.size = s;
                found = true;
                break;
            }
        }
        if (!found) {
            result.lines = lines(shortened.text, labelFont(lo), width, maxLines, true, language)
                               .value_or(std::vector<std::string>{});
        }
    }

    std::lock_guard guard(cache().lock);
    if (cache().fits.size() >= cacheLimit) {
        cache().fits.clear();
    }
    cache().fits.insert_or_assign(cacheKey, result);
    return result;
}

std::size_t cachedFits() {
    std::lock_guard guard(cache().lock);
    return cache().fits.size();
}

}  // namespace orvanta::LabelFit

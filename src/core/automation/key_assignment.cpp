#include "core/automation/key_assignment.h"

#include "core/keys/text_limits.h"
#include "core/layers/layer_names.h"
#include "core/layers/layer_text.h"
#include "core/text/unicode.h"

namespace orvanta {

namespace {

bool isLineBreakStart(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x2028 || c == 0x2029 || c == 0x85;
}

bool isHorizontalSpace(char32_t c) {
    return c == U'\t' || unicode::generalCategory(c) == unicode::GeneralCategory::spaceSeparator;
}

std::string trimmedHorizontal(std::string_view text) {
    std::u32string scalars = unicode::decodeUTF8(text);
    std::size_t start = 0;
    std::size_t end = scalars.size();
    while (start < end && isHorizontalSpace(scalars[start]))
        ++start;
    while (end > start && isHorizontalSpace(scalars[end - 1]))
        --end;
    return unicode::encodeUTF8(std::u32string_view(scalars).substr(start, end - start));
}

std::optional<std::string> symbolName(std::string_view name) {
    if (!LayerNames::isSymbolName(name))
        return std::nullopt;
    return std::string(name);
}

std::optional<KeyAssignment> symbolWithText(std::string_view rest) {
    const std::size_t bar = rest.find('|');
    auto symbol = symbolName(rest.substr(0, bar));
    auto words = KeyAssignment::words(rest.substr(bar + 1));
    if (!symbol || !words)
        return std::nullopt;
    return KeyAssignment::symbolText(std::move(*symbol), std::move(*words));
}

std::optional<std::string> cleanedAppName(const std::optional<std::string>& name) {
    if (!name)
        return std::nullopt;
    std::string cut = TextLimits::cut(LayerText::clean(*name).text, TextLimits::name);
    std::u32string scalars = unicode::decodeUTF8(cut);
    std::size_t start = 0;
    std::size_t end = scalars.size();
    while (start < end && unicode::isWhiteSpace(scalars[start]))
        ++start;
    while (end > start && unicode::isWhiteSpace(scalars[end - 1]))
        --end;
    if (start == end)
        return std::nullopt;
    return unicode::encodeUTF8(std::u32string_view(scalars).substr(start, end - start));
}

// The cleaned one-line words of a text, however many.
std::string oneLineWords(std::string_view text) {
    const std::string cleaned = LayerText::clean(text).text;
    std::string oneLine;
    for (const std::string& character : unicode::graphemeClusters(cleaned)) {
        const char32_t first = unicode::decodeUTF8(character).front();
        if (isLineBreakStart(first) || first == U'\t')
            oneLine.push_back(' ');
        else
            oneLine += character;
    }
    return trimmedHorizontal(oneLine);
}

}  // namespace

std::optional<std::string> KeyAssignment::words(std::string_view text) {
    const std::string trimmed = oneLineWords(text);
    const std::size_t count = unicode::graphemeCount(trimmed);
    if (count == 0 || count > static_cast<std::size_t>(maxWords))
        return std::nullopt;
    return TextLimits::cut(trimmed, maxWords);
}

std::optional<KeyAssignment> KeyAssignment::parse(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        if (auto found = words(text))
            return KeyAssignment::text(std::move(*found));
        return std::nullopt;
    }
    const std::string_view prefix = text.substr(0, colon);
    const std::string_view rest = text.substr(colon + 1);
    if (prefix == "text") {
        if (auto found = words(rest))
            return KeyAssignment::text(std::move(*found));
        return std::nullopt;
    }
    if (prefix == "s" || prefix == "symbol") {
        if (rest.find('|') != std::string_view::npos)
            return symbolWithText(rest);
        if (auto name = symbolName(rest))
            return KeyAssignment::symbol(std::move(*name));
        return std::nullopt;
    }
    if (prefix == "symtext") {
        if (rest.find('|') == std::string_view::npos)
            return std::nullopt;
        return symbolWithText(rest);
    }
    if (prefix == "a" || prefix == "app") {
        if (!LayerNames::isBundleID(rest))
            return std::nullopt;
        return KeyAssignment::app(std::string(rest));
    }
    if (auto found = words(text))
        return KeyAssignment::text(std::move(*found));
    return std::nullopt;
}

bool KeyAssignment::isTextTooLong(std::string_view text) {
    // The grammar is not read again: a text parse takes has its words within maxWords, so looking at the
    // words alone answers false for it. The words are read as parse reads them: all of the text, after
    // "text:", or after a symbol's bar.
    std::string_view words = text;
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        const std::string_view prefix = text.substr(0, colon);
        const std::string_view rest = text.substr(colon + 1);
        if (prefix == "text") {
            words = rest;
        } else if (prefix == "s" || prefix == "symbol" || prefix == "symtext") {
            const std::size_t bar = rest.find('|');
            if (bar == std::string_view::npos || !LayerNames::isSymbolName(rest.substr(0, bar)))
                return false;
            words = rest.substr(bar + 1);
        } else if (prefix == "a" || prefix == "app") {
            return false;
        }
    }
    return unicode::graphemeCount(oneLineWords(words)) > static_cast<std::size_t>(maxWords);
}

std::string KeyAssignment::written() const {
    if (const auto* text = std::get_if<Text>(&value)) {
        const auto back = parse(text->words);
        if (text->words != "-" && back && *back == *this)
            return text->words;
        return "text:" + text->words;
    }
    if (const auto* symbol = std::get_if<Symbol>(&value))
        return "s:" + symbol->name;
    if (const auto* app = std::get_if<App>(&value))
        return "a:" + app->bundleID;
    const auto& both = std::get<SymbolText>(value);
    return "s:" + both.symbol + "|" + both.text;
}

LayerKey KeyAssignment::layerKey(
    const std::function<std::optional<std::string>(const std::string&)>& appName) const {
    if (const auto* text = std::get_if<Text>(&value))
        return LayerKey(LayerAction::showSymbol(std::string(textSymbol), text->words),
                        CapFace::text(TextLimits::cut(text->words, TextLimits::textFace)));
    if (const auto* symbol = std::get_if<Symbol>(&value))
        return LayerKey(LayerAction::showSymbol(symbol->name));
    if (const auto* app = std::get_if<App>(&value)) {
        auto name = cleanedAppName(appName ? appName(app->bundleID) : std::nullopt);
        return LayerKey(LayerAction::openApp(app->bundleID, name.value_or(app->bundleID)));
    }
    const auto& both = std::get<SymbolText>(value);
    return LayerKey(LayerAction::showSymbol(both.symbol, both.text));
}

}  // namespace orvanta

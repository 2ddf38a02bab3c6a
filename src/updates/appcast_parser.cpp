#include <expat.h>

#include <charconv>
#include <memory>

#include "core/text/unicode.h"
#include "updates/appcast.h"

namespace orvanta::AppcastParser {
namespace {

std::string trimmed(std::string_view text) {
    std::u32string scalars = unicode::decodeUTF8(text);
    std::size_t begin = 0;
    std::size_t end = scalars.size();
    while (begin < end && unicode::isWhiteSpace(scalars[begin]))
        ++begin;
    while (end > begin && unicode::isWhiteSpace(scalars[end - 1]))
        --end;
    return unicode::encodeUTF8(std::u32string_view(scalars).substr(begin, end - begin));
}

// The state of one document being read.
struct Reading {
    XML_Parser parser = nullptr;
    std::vector<AppcastItem> items;
    bool inItem = false;
    std::string text;
    std::string title;
    std::optional<int64_t> build;
    bool elementBuild = false;
    std::string shortVersion;
    bool elementShortVersion = false;
    std::optional<WebAddress> url;
    std::string signature;
    int64_t length = 0;
    std::optional<std::string> minimumSystem;
    bool refused = false;

    void start(std::string_view name, const XML_Char** attributes) {
        text.clear();
        if (name == "item") {
            inItem = true;
            title.clear();
            shortVersion.clear();
            build.reset();
            elementBuild = false;
            elementShortVersion = false;
            url.reset();
            signature.clear();
            length = 0;
            minimumSystem.reset();
            return;
        }
        if (name != "enclosure" || !inItem)
            return;
        auto attribute = [&](std::string_view wanted) -> std::optional<std::string_view> {
            for (const XML_Char** at = attributes; *at; at += 2)
                if (wanted == at[0])
                    return std::string_view(at[1]);
            return std::nullopt;
        };
        auto address = attribute("url");
        url = address ? WebAddress::parse(*address) : std::nullopt;
        signature = std::string(attribute("sparkle:edSignature").value_or(""));
        auto lengthText = attribute("length");
        length = lengthText ? integer(*lengthText).value_or(0) : 0;
        if (!elementBuild) {
            auto buildText = attribute("sparkle:version");
            build = buildText ? integer(*buildText) : std::nullopt;
        }
        if (!elementShortVersion)
            shortVersion = std::string(attribute("sparkle:shortVersionString").value_or(""));
    }

    void end(std::string_view name) {
        if (inItem) {
            std::string value = trimmed(text);
            if (name == "title") {
                title = std::move(value);
            } else if (name == "sparkle:version") {
                build = value.empty() ? std::nullopt : integer(value);
                elementBuild = true;
            } else if (name == "sparkle:shortVersionString") {
                shortVersion = std::move(value);
                elementShortVersion = true;
            } else if (name == "sparkle:minimumSystemVersion") {
                minimumSystem = value.empty() ? std::nullopt : std::optional(std::move(value));
            } else if (name == "item") {
                inItem = false;
                if (url && build) {
                    items.push_back(AppcastItem{title, *build,
                                                shortVersion.empty() ? std::to_string(*build) : shortVersion,
                                                *url, signature, length, minimumSystem});
                }
            }
        }
        text.clear();
    }
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    static_cast<Reading*>(data)->start(name, attributes);
}
void XMLCALL onEnd(void* data, const XML_Char* name) {
    static_cast<Reading*>(data)->end(name);
}
void XMLCALL onText(void* data, const XML_Char* text, int length) {
    static_cast<Reading*>(data)->text.append(text, static_cast<std::size_t>(length));
}
// Entity declarations are refused outright: the feed has no use for them, and expanding them is how a
// hostile document exhausts memory or reaches for outside files.
void XMLCALL onEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
    auto* reading = static_cast<Reading*>(data);
    reading->refused = true;
    XML_StopParser(reading->parser, XML_FALSE);
}

}  // namespace

std::optional<int64_t> integer(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::string_view number = text.front() == '+' ? digits : text;
    int64_t value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

std::expected<std::vector<AppcastItem>, AppcastError> parse(std::string_view data) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                        &XML_ParserFree);
    if (!parser || data.size() > static_cast<std::size_t>(INT32_MAX))
        return std::unexpected(AppcastError::malformedFeed);
    Reading reading;
    reading.parser = parser.get();
    XML_SetUserData(parser.get(), &reading);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    XML_SetEntityDeclHandler(parser.get(), onEntityDeclaration);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    const auto status = XML_Parse(parser.get(), data.data(), static_cast<int>(data.size()), XML_TRUE);
    if (status != XML_STATUS_OK || reading.refused)
        return std::unexpected(AppcastError::malformedFeed);
    if (reading.items.empty())
        return std::unexpected(AppcastError::noItems);
    return std::move(reading.items);
}

}  // namespace orvanta::AppcastParser

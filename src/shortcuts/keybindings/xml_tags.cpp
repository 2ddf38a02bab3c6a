#include "shortcuts/keybindings/xml_tags.h"

#include <expat.h>

#include <climits>
#include <memory>

namespace orvanta {

namespace {

struct Collector {
    XML_Parser parser = nullptr;
    std::vector<XMLTags::Tag> tags;
    bool withText = false;
    bool refused = false;

    void stop() {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }
    void append(XMLTags::Tag tag) {
        const bool full = tags.size() >= XMLTags::maxTags;
        tags.push_back(std::move(tag));
        if (full)
            stop();
    }
};

void onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* c = static_cast<Collector*>(data);
    XMLTags::Tag tag{XMLTags::Tag::Kind::start, name, {}};
    for (int i = 0; attributes[i] && attributes[i + 1]; i += 2)
        tag.attributes.insert_or_assign(attributes[i], attributes[i + 1]);
    c->append(std::move(tag));
}

void onEnd(void* data, const XML_Char* name) {
    static_cast<Collector*>(data)->append({XMLTags::Tag::Kind::end, name, {}});
}

void onText(void* data, const XML_Char* text, int length) {
    auto* c = static_cast<Collector*>(data);
    if (!c->tags.empty() && c->tags.back().kind == XMLTags::Tag::Kind::text) {
        c->tags.back().name.append(text, static_cast<std::size_t>(length));
        return;
    }
    c->append({XMLTags::Tag::Kind::text, std::string(text, static_cast<std::size_t>(length)), {}});
}

// Any entity declaration stops the parse: nothing a keymap or property list needs declares one.
void onEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
              const XML_Char*, const XML_Char*) {
    static_cast<Collector*>(data)->stop();
}

}  // namespace

std::optional<std::vector<XMLTags::Tag>> XMLTags::collect(std::string_view data, bool withText) {
    if (data.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                        &XML_ParserFree);
    if (!parser)
        return std::nullopt;
    Collector collector;
    collector.parser = parser.get();
    collector.withText = withText;
    XML_SetUserData(parser.get(), &collector);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    if (withText)
        XML_SetCharacterDataHandler(parser.get(), onText);
    XML_SetEntityDeclHandler(parser.get(), onEntity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    const auto status = XML_Parse(parser.get(), data.data(), static_cast<int>(data.size()), XML_TRUE);
    if (status != XML_STATUS_OK || collector.refused)
        return std::nullopt;
    return std::move(collector.tags);
}

}  // namespace orvanta

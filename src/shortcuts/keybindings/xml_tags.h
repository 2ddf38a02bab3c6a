#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// The tags of an XML document in document order, read with entity handling refused: a document that
// declares any entity, or holds more than maxTags tags, is unreadable, so no expansion can blow up.
struct XMLTags {
    static constexpr std::size_t maxTags = 200'000;

    struct Tag {
        enum class Kind { start, end, text };
        Kind kind = Kind::start;
        std::string name;  // the element's name; the characters of a text run
        std::map<std::string, std::string> attributes;
        bool operator==(const Tag&) const = default;
    };

    // Nothing when the document is not well-formed or is refused. Text runs are collected only when
    // asked for; adjacent runs are joined, and they count towards maxTags as one tag each.
    static std::optional<std::vector<Tag>> collect(std::string_view data, bool withText = false);
};

}  // namespace orvanta

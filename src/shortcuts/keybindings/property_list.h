#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvanta {

// A property list read from its XML or binary form. Reading is bounded: nesting deeper than maxDepth,
// more than maxObjects values in all, an object that contains itself, or anything the format does not
// allow makes the whole file unreadable.
struct PropertyList {
    static constexpr std::size_t maxDepth = 64;
    static constexpr std::size_t maxObjects = 200'000;

    using Array = std::vector<PropertyList>;
    using Dictionary = std::map<std::string, PropertyList, std::less<>>;
    struct Data {
        std::string bytes;
        bool operator==(const Data&) const = default;
    };
    struct Date {
        double seconds = 0;  // since 2001-01-01
        bool operator==(const Date&) const = default;
    };

    std::variant<std::string, int64_t, double, bool, Data, Date, std::shared_ptr<Array>,
                 std::shared_ptr<Dictionary>>
        value;

    const std::string* string() const { return std::get_if<std::string>(&value); }
    const int64_t* integer() const { return std::get_if<int64_t>(&value); }
    const Array* array() const;
    const Dictionary* dictionary() const;
    const PropertyList* find(std::string_view key) const;

    static std::optional<PropertyList> parse(std::string_view data);
    static std::optional<PropertyList> parseXML(std::string_view data);
    static std::optional<PropertyList> parseBinary(std::string_view data);
};

// Looks up one top-level string of a binary property list without reading the rest of it.
namespace BinaryPlist {
struct Lookup {
    bool found = false;  // false: the key is missing, or its value is not a readable string
    std::string text;
};
// Nothing when this reader cannot handle the file and a full parser has to be asked.
std::optional<Lookup> topLevelString(std::string_view key, std::string_view data);
}  // namespace BinaryPlist

}  // namespace orvanta

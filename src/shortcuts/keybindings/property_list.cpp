#include "shortcuts/keybindings/property_list.h"

#include <cmath>
#include <cstring>
#include <set>

#include "core/text/unicode.h"
#include "shortcuts/keybindings/xml_tags.h"

namespace orvanta {

const PropertyList::Array* PropertyList::array() const {
    auto* held = std::get_if<std::shared_ptr<Array>>(&value);
    return held ? held->get() : nullptr;
}

const PropertyList::Dictionary* PropertyList::dictionary() const {
    auto* held = std::get_if<std::shared_ptr<Dictionary>>(&value);
    return held ? held->get() : nullptr;
}

const PropertyList* PropertyList::find(std::string_view key) const {
    const Dictionary* dict = dictionary();
    if (!dict)
        return nullptr;
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

std::optional<PropertyList> PropertyList::parse(std::string_view data) {
    if (data.starts_with("bplist00"))
        return parseBinary(data);
    return parseXML(data);
}

namespace {

// ---- XML form --------------------------------------------------------------------------------------

using Tag = XMLTags::Tag;

class XMLReader {
public:
    explicit XMLReader(const std::vector<Tag>& tags) : tags_(tags) {}

    std::optional<PropertyList> document() {
        skipText();
        if (at_ >= tags_.size() || !isStart("plist"))
            return std::nullopt;
        ++at_;
        skipText();
        auto value = read(0);
        if (!value)
            return std::nullopt;
        skipText();
        if (at_ >= tags_.size() || !isEnd("plist"))
            return std::nullopt;
        return value;
    }

private:
    bool isStart(std::string_view name) const {
        return tags_[at_].kind == Tag::Kind::start && tags_[at_].name == name;
    }
    bool isEnd(std::string_view name) const {
        return tags_[at_].kind == Tag::Kind::end && tags_[at_].name == name;
    }
    void skipText() {
        while (at_ < tags_.size() && tags_[at_].kind == Tag::Kind::text)
            ++at_;
    }
    // The text of a leaf element, its start already taken.
    std::optional<std::string> leafText(const std::string& name) {
        std::string text;
        if (at_ < tags_.size() && tags_[at_].kind == Tag::Kind::text)
            text = tags_[at_++].name;
        if (at_ >= tags_.size() || !isEnd(name))
            return std::nullopt;
        ++at_;
        return text;
    }

    std::optional<PropertyList> read(std::size_t depth) {
        if (depth > PropertyList::maxDepth || ++objects_ > PropertyList::maxObjects)
            return std::nullopt;
        skipText();
        if (at_ >= tags_.size() || tags_[at_].kind != Tag::Kind::start)
            return std::nullopt;
        const std::string name = tags_[at_++].name;
        if (name == "dict") {
            auto dict = std::make_shared<PropertyList::Dictionary>();
            while (true) {
                skipText();
                if (at_ >= tags_.size())
                    return std::nullopt;
                if (isEnd("dict")) {
                    ++at_;
                    return PropertyList{dict};
                }
                if (!isStart("key"))
                    return std::nullopt;
                ++at_;
                auto key = leafText("key");
                if (!key)
                    return std::nullopt;
                auto member = read(depth + 1);
                if (!member)
                    return std::nullopt;
                dict->insert_or_assign(std::move(*key), std::move(*member));
            }
        }
        if (name == "array") {
            auto array = std::make_shared<PropertyList::Array>();
            while (true) {
                skipText();
                if (at_ >= tags_.size())
                    return std::nullopt;
                if (isEnd("array")) {
                    ++at_;
                    return PropertyList{array};
                }
                auto element = read(depth + 1);
                if (!element)
                    return std::nullopt;
                array->push_back(std::move(*element));
            }
        }
        if (name == "true" || name == "false") {
            skipText();
            if (at_ >= tags_.size() || !isEnd(name))
                return std::nullopt;
            ++at_;
            return PropertyList{name == "true"};
        }
        auto text = leafText(name);
        if (!text)
            return std::nullopt;
        if (name == "string")
            return PropertyList{std::move(*text)};
        if (name == "integer") {
            std::string_view t = *text;
            while (!t.empty() && unicode::isWhiteSpace(static_cast<unsigned char>(t.front())))
                t.remove_prefix(1);
            while (!t.empty() && unicode::isWhiteSpace(static_cast<unsigned char>(t.back())))
                t.remove_suffix(1);
            bool negative = false;
            if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
                negative = t.front() == '-';
                t.remove_prefix(1);
            }
            if (t.empty() || t.size() > 19)
                return std::nullopt;
            int64_t value = 0;
            for (char c : t) {
                if (c < '0' || c > '9')
                    return std::nullopt;
                value = value * 10 + (c - '0');
            }
            return PropertyList{negative ? -value : value};
        }
        if (name == "real") {
            char* end = nullptr;
            const std::string copy = *text;
            const double value = std::strtod(copy.c_str(), &end);
            if (end == copy.c_str())
                return std::nullopt;
            return PropertyList{value};
        }
        if (name == "data")
            return PropertyList{PropertyList::Data{std::move(*text)}};
        if (name == "date")
            return PropertyList{PropertyList::Date{0}};
        return std::nullopt;
    }

    const std::vector<Tag>& tags_;
    std::size_t at_ = 0;
    std::size_t objects_ = 0;
};

// ---- Binary form -----------------------------------------------------------------------------------

constexpr std::size_t trailerBytes = 32;

struct Trailer {
    std::size_t offsetSize = 0;
    std::size_t referenceSize = 0;
    uint64_t objectCount = 0;
    uint64_t topObject = 0;
    uint64_t offsetTable = 0;  // also the end of the object area
};

std::optional<uint64_t> number(std::string_view data, uint64_t at, std::size_t size) {
    if (size < 1 || size > 8 || at > data.size() || data.size() - at < size)
        return std::nullopt;
    uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    if (value >> 63)
        return std::nullopt;
    return value;
}

std::optional<Trailer> trailer(std::string_view data) {
    if (data.size() < 41 || !data.starts_with("bplist00"))
        return std::nullopt;
    const std::size_t t = data.size() - trailerBytes;
    Trailer made;
    made.offsetSize = static_cast<unsigned char>(data[t + 6]);
    made.referenceSize = static_cast<unsigned char>(data[t + 7]);
    if (made.offsetSize < 1 || made.offsetSize > 8 || made.referenceSize < 1 || made.referenceSize > 8)
        return std::nullopt;
    auto count = number(data, t + 8, 8);
    auto top = number(data, t + 16, 8);
    auto table = number(data, t + 24, 8);
    if (!count || !top || !table)
        return std::nullopt;
    made.objectCount = *count;
    made.topObject = *top;
    made.offsetTable = *table;
    if (made.objectCount < 1 || made.objectCount > t || made.topObject >= made.objectCount ||
        made.offsetTable < 8 || made.offsetTable > t)
        return std::nullopt;
    if ((t - made.offsetTable) / made.offsetSize < made.objectCount)
        return std::nullopt;
    return made;
}

struct Header {
    unsigned type = 0;
    uint64_t count = 0;
    uint64_t contents = 0;
};

class BinaryReader {
public:
    BinaryReader(std::string_view data, Trailer trailer) : data_(data), t_(trailer) {}

    std::optional<uint64_t> position(uint64_t object) const {
        if (object >= t_.objectCount)
            return std::nullopt;
        auto at = number(data_, t_.offsetTable + object * t_.offsetSize, t_.offsetSize);
        if (!at || *at < 8 || *at >= t_.offsetTable)
            return std::nullopt;
        return at;
    }

    std::optional<Header> header(uint64_t at) const {
        if (at >= t_.offsetTable)
            return std::nullopt;
        const unsigned char marker = static_cast<unsigned char>(data_[at]);
        Header h{static_cast<unsigned>(marker >> 4), static_cast<uint64_t>(marker & 0x0F), at + 1};
        if (h.count == 15 && h.type != 0 && h.type != 1 && h.type != 2 && h.type != 3) {
            if (at + 1 >= t_.offsetTable)
                return std::nullopt;
            const unsigned char sizeMarker = static_cast<unsigned char>(data_[at + 1]);
            if (sizeMarker < 0x10 || sizeMarker > 0x13)
                return std::nullopt;
            const std::size_t bytes = std::size_t{1} << (sizeMarker & 0x3);
            if (at + 2 + bytes > t_.offsetTable)
                return std::nullopt;
            auto count = number(data_, at + 2, bytes);
            if (!count || *count > t_.offsetTable)
                return std::nullopt;
            h.count = *count;
            h.contents = at + 2 + bytes;
        }
        return h;
    }

    std::optional<uint64_t> reference(uint64_t at) const {
        if (at + t_.referenceSize > t_.offsetTable)
            return std::nullopt;
        return number(data_, at, t_.referenceSize);
    }

    // A string object (ASCII or UTF-16), or nothing.
    std::optional<std::string> string(uint64_t object) const {
        auto at = position(object);
        if (!at)
            return std::nullopt;
        auto h = header(*at);
        if (!h)
            return std::nullopt;
        if (h->type == 0x5) {
            if (h->count > t_.offsetTable - h->contents)
                return std::nullopt;
            std::string text(data_.substr(h->contents, h->count));
            for (char c : text)
                if (static_cast<unsigned char>(c) >= 0x80)
                    return std::nullopt;
            return text;
        }
        if (h->type == 0x6) {
            if (h->count > (t_.offsetTable - h->contents) / 2)
                return std::nullopt;
            std::u32string scalars;
            for (uint64_t i = 0; i < h->count; ++i) {
                const uint64_t p = h->contents + 2 * i;
                char32_t unit =
                    (static_cast<unsigned char>(data_[p]) << 8) | static_cast<unsigned char>(data_[p + 1]);
                if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < h->count) {
                    const uint64_t q = p + 2;
                    const char32_t low = (static_cast<unsigned char>(data_[q]) << 8) |
                                         static_cast<unsigned char>(data_[q + 1]);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        scalars.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                        ++i;
                        continue;
                    }
                }
                if (unit >= 0xD800 && unit <= 0xDFFF)
                    unit = 0xFFFD;
                scalars.push_back(unit);
            }
            return unicode::encodeUTF8(scalars);
        }
        return std::nullopt;
    }

    // The whole object tree; objects on the current path may not be met again (a cycle).
    std::optional<PropertyList> object(uint64_t index, std::size_t depth) {
        if (depth > PropertyList::maxDepth || ++objects_ > PropertyList::maxObjects)
            return std::nullopt;
        auto at = position(index);
        if (!at)
            return std::nullopt;
        auto h = header(*at);
        if (!h)
            return std::nullopt;
        switch (h->type) {
            case 0x0:
                if (h->count == 0x8 || h->count == 0x9)
                    return PropertyList{h->count == 0x9};
                return std::nullopt;
            case 0x1: {
                const std::size_t bytes = std::size_t{1} << (h->count & 0x7);
                if (bytes > 8 || h->contents + bytes > t_.offsetTable)
                    return std::nullopt;
                uint64_t value = 0;
                for (std::size_t i = 0; i < bytes; ++i)
                    value = (value << 8) | static_cast<unsigned char>(data_[h->contents + i]);
                return PropertyList{static_cast<int64_t>(value)};
            }
            case 0x2: {
                const std::size_t bytes = std::size_t{1} << (h->count & 0x7);
                if ((bytes != 4 && bytes != 8) || h->contents + bytes > t_.offsetTable)
                    return std::nullopt;
                uint64_t raw = 0;
                for (std::size_t i = 0; i < bytes; ++i)
                    raw = (raw << 8) | static_cast<unsigned char>(data_[h->contents + i]);
                if (bytes == 4) {
                    float f;
                    uint32_t r = static_cast<uint32_t>(raw);
                    std::memcpy(&f, &r, 4);
                    return PropertyList{static_cast<double>(f)};
                }
                double d;
                std::memcpy(&d, &raw, 8);
                return PropertyList{d};
            }
            case 0x3:
                if (h->contents + 8 > t_.offsetTable)
                    return std::nullopt;
                return PropertyList{PropertyList::Date{0}};
            case 0x4:
                if (h->count > t_.offsetTable - h->contents || !spend(h->count))
                    return std::nullopt;
                return PropertyList{PropertyList::Data{std::string(data_.substr(h->contents, h->count))}};
            case 0x5:
            case 0x6: {
                auto text = string(index);
                if (!text || !spend(text->size()))
                    return std::nullopt;
                return PropertyList{std::move(*text)};
            }
            case 0xA:
            case 0xD: {
                const uint64_t refs = h->type == 0xD ? 2 * h->count : h->count;
                if (h->count > t_.objectCount || refs > (t_.offsetTable - h->contents) / t_.referenceSize)
                    return std::nullopt;
                if (!open_.insert(index).second)
                    return std::nullopt;  // the object contains itself
                std::optional<PropertyList> made;
                if (h->type == 0xA) {
                    auto array = std::make_shared<PropertyList::Array>();
                    bool ok = true;
                    for (uint64_t i = 0; i < h->count && ok; ++i) {
                        auto ref = reference(h->contents + i * t_.referenceSize);
                        auto element = ref ? object(*ref, depth + 1) : std::nullopt;
                        ok = element.has_value();
                        if (ok)
                            array->push_back(std::move(*element));
                    }
                    if (ok)
                        made = PropertyList{array};
                } else {
                    auto dict = std::make_shared<PropertyList::Dictionary>();
                    bool ok = true;
                    for (uint64_t i = 0; i < h->count && ok; ++i) {
                        auto keyRef = reference(h->contents + i * t_.referenceSize);
                        auto valueRef = reference(h->contents + (h->count + i) * t_.referenceSize);
                        auto key = keyRef ? string(*keyRef) : std::nullopt;
                        auto member = key && valueRef ? object(*valueRef, depth + 1) : std::nullopt;
                        ok = member.has_value();
                        if (ok)
                            dict->insert_or_assign(std::move(*key), std::move(*member));
                    }
                    if (ok)
                        made = PropertyList{dict};
                }
                open_.erase(index);
                return made;
            }
            default:
                return std::nullopt;
        }
    }

private:
    // Objects may be shared; copies of one large string must not add up without end.
    bool spend(uint64_t bytes) {
        if (bytes > maxCopiedBytes - copied_)
            return false;
        copied_ += bytes;
        return true;
    }
    static constexpr uint64_t maxCopiedBytes = 64 * 1024 * 1024;
    uint64_t copied_ = 0;

    std::string_view data_;
    Trailer t_;
    std::set<uint64_t> open_;
    std::size_t objects_ = 0;
};

}  // namespace

std::optional<PropertyList> PropertyList::parseXML(std::string_view data) {
    auto tags = XMLTags::collect(data, true);
    if (!tags)
        return std::nullopt;
    return XMLReader(*tags).document();
}

std::optional<PropertyList> PropertyList::parseBinary(std::string_view data) {
    auto t = trailer(data);
    if (!t)
        return std::nullopt;
    BinaryReader reader(data, *t);
    return reader.object(t->topObject, 0);
}

namespace BinaryPlist {

std::optional<Lookup> topLevelString(std::string_view key, std::string_view data) {
    for (char c : key)
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    auto t = trailer(data);
    if (!t)
        return std::nullopt;
    BinaryReader reader(data, *t);
    auto at = reader.position(t->topObject);
    if (!at)
        return std::nullopt;
    auto h = reader.header(*at);
    if (!h)
        return std::nullopt;
    if (h->type != 0xD || h->count == 0)
        return Lookup{};
    if (h->count > t->objectCount || 2 * h->count > (t->offsetTable - h->contents) / t->referenceSize)
        return std::nullopt;
    for (uint64_t i = 0; i < h->count; ++i) {
        auto ref = reader.reference(h->contents + i * t->referenceSize);
        if (!ref)
            return std::nullopt;
        auto keyAt = reader.position(*ref);
        if (!keyAt)
            continue;
        auto keyHeader = reader.header(*keyAt);
        if (!keyHeader || keyHeader->type != 0x5 || keyHeader->count != key.size())
            continue;
        auto text = reader.string(*ref);
        if (!text || *text != key)
            continue;
        auto valueRef = reader.reference(h->contents + (h->count + i) * t->referenceSize);
        if (!valueRef)
            return std::nullopt;
        auto value = reader.string(*valueRef);
        if (!value)
            return Lookup{};
        return Lookup{true, std::move(*value)};
    }
    return Lookup{};
}

}  // namespace BinaryPlist

}  // namespace orvanta

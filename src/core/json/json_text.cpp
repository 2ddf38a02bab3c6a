// Reading and writing JSON text. Reading is our own, building the tree directly, so that the size,
// depth and number limits are checked while reading and no exception escapes; the library only
// escapes strings when writing.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/json/json_value.h"

namespace orvanta {

namespace {

bool isValidUTF8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) {
                low = 0xA0;  // overlong
            } else if (lead == 0xED) {
                high = 0x9F;  // surrogates
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) {
                low = 0x90;  // overlong
            } else if (lead == 0xF4) {
                high = 0x8F;  // beyond U+10FFFF
            }
        } else {
            return false;
        }
        if (size - i < length) {
            return false;
        }
        if (bytes[i + 1] < low || bytes[i + 1] > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

using Json = nlohmann::json;

// Our own reader of JSON text: one pass, no look-back, so reading costs a small constant per byte on
// every path, errors included; the error says where reading stopped instead of quoting the text.
class Parser {
public:
    explicit Parser(std::string_view text)
        : begin_(text.data()), at_(text.data()), end_(text.data() + text.size()) {}

    std::expected<JSONValue, JSONError> run() {
        if (end_ - at_ >= 3 && std::string_view(at_, 3) == "\xEF\xBB\xBF") {
            at_ += 3;
        }
        JSONValue root;
        skipSpace();
        if (!value(root, 0)) {
            return std::unexpected(error_);
        }
        skipSpace();
        if (at_ != end_) {
            return std::unexpected(failure(JSONError::Kind::malformed));
        }
        return root;
    }

    // The members of an object as their text, each value checked as run() would but not built.
    std::expected<std::vector<JSONMemberText>, JSONError> members() {
        if (end_ - at_ >= 3 && std::string_view(at_, 3) == "\xEF\xBB\xBF") {
            at_ += 3;
        }
        skipSpace();
        if (!take('{')) {
            return std::unexpected(failure(JSONError::Kind::malformed));
        }
        std::vector<JSONMemberText> found;
        skipSpace();
        if (!take('}')) {
            while (true) {
                std::string key;
                if (!memberName(key)) {
                    return std::unexpected(error_);
                }
                const char* start = at_;
                if (!skipValue()) {
                    return std::unexpected(error_);
                }
                found.push_back(
                    {std::move(key), std::string_view(start, static_cast<std::size_t>(at_ - start))});
                skipSpace();
                if (take('}')) {
                    break;
                }
                if (!take(',')) {
                    return std::unexpected(failure(JSONError::Kind::malformed));
                }
                skipSpace();
            }
        }
        skipSpace();
        if (at_ != end_) {
            return std::unexpected(failure(JSONError::Kind::malformed));
        }
        return found;
    }

private:
    // A member's name and its colon, with the space around them.
    bool memberName(std::string& key) {
        if (at_ == end_ || *at_ != '"') {
            return fail(JSONError::Kind::malformed);
        }
        if (!string(key)) {
            return false;
        }
        skipSpace();
        if (!take(':')) {
            return fail(JSONError::Kind::malformed);
        }
        skipSpace();
        return true;
    }

    // Checks one value without building it, at any depth: the open arrays and objects are a stack of
    // their own here rather than calls, so no nesting reaches the end of the stack.
    bool skipValue() {
        std::vector<char> open;
        std::string ignoredKey;
        while (true) {
            if (at_ != end_ && (*at_ == '{' || *at_ == '[')) {
                const char opening = *at_++;
                skipSpace();
                if (!take(opening == '{' ? '}' : ']')) {
                    open.push_back(opening);
                    if (opening == '{' && !memberName(ignoredKey)) {
                        return false;
                    }
                    continue;
                }
            } else {
                JSONValue leaf;
                if (!value(leaf, 0)) {
                    return false;
                }
            }
            // A value ended: close what ends with it, then on to the next element or member.
            while (true) {
                if (open.empty()) {
                    return true;
                }
                skipSpace();
                if (take(open.back() == '{' ? '}' : ']')) {
                    open.pop_back();
                    continue;
                }
                if (!take(',')) {
                    return fail(JSONError::Kind::malformed);
                }
                skipSpace();
                if (open.back() == '{' && !memberName(ignoredKey)) {
                    return false;
                }
                break;
            }
        }
    }

    JSONError failure(JSONError::Kind kind) const {
        return JSONError{kind, static_cast<std::size_t>(at_ - begin_)};
    }
    bool fail(JSONError::Kind kind) {
        error_ = failure(kind);
        return false;
    }
    void skipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
            ++at_;
        }
    }
    bool take(char c) {
        if (at_ != end_ && *at_ == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool value(JSONValue& out, std::size_t depth) {
        if (at_ == end_) {
            return fail(JSONError::Kind::malformed);
        }
        switch (*at_) {
            case '{':
                return object(out, depth);
            case '[':
                return array(out, depth);
            case '"': {
                std::string text;
                if (!string(text)) {
                    return false;
                }
                out = JSONValue(std::move(text));
                return true;
            }
            case 't':
                return literal("true", JSONValue(true), out);
            case 'f':
                return literal("false", JSONValue(false), out);
            case 'n':
                return literal("null", JSONValue(), out);
            default:
                return number(out);
        }
    }

    bool literal(std::string_view word, JSONValue meaning, JSONValue& out) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word) {
            return fail(JSONError::Kind::malformed);
        }
        at_ += word.size();
        out = std::move(meaning);
        return true;
    }

    bool object(JSONValue& out, std::size_t depth) {
        if (depth >= JSONValue::maxDepth) {
            return fail(JSONError::Kind::tooDeep);
        }
        ++at_;
        JSONObject members;
        skipSpace();
        if (!take('}')) {
            while (true) {
                std::string key;
                if (!memberName(key)) {
                    return false;
                }
                JSONValue member;
                if (!value(member, depth + 1)) {
                    return false;
                }
                // A repeated member name keeps its last value.
                members.insert_or_assign(std::move(key), std::move(member));
                skipSpace();
                if (take('}')) {
                    break;
                }
                if (!take(',')) {
                    return fail(JSONError::Kind::malformed);
                }
                skipSpace();
            }
        }
        out = JSONValue(std::move(members));
        return true;
    }

    bool array(JSONValue& out, std::size_t depth) {
        if (depth >= JSONValue::maxDepth) {
            return fail(JSONError::Kind::tooDeep);
        }
        ++at_;
        JSONArray elements;
        skipSpace();
        if (!take(']')) {
            while (true) {
                JSONValue element;
                if (!value(element, depth + 1)) {
                    return false;
                }
                elements.push_back(std::move(element));
                skipSpace();
                if (take(']')) {
                    break;
                }
                if (!take(',')) {
                    return fail(JSONError::Kind::malformed);
                }
                skipSpace();
            }
        }
        out = JSONValue(std::move(elements));
        return true;
    }

    std::optional<unsigned> hex4() {
        if (end_ - at_ < 4) {
            return std::nullopt;
        }
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *at_++;
            code <<= 4;
            if (c >= '0' && c <= '9') {
                code |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                --at_;
                return std::nullopt;
            }
        }
        return code;
    }

    static void appendUTF8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // The text is already known to be UTF-8, so only escapes and control characters need a look.
    bool string(std::string& out) {
        ++at_;
        while (true) {
            const char* run = at_;
            while (at_ != end_ && *at_ != '"' && *at_ != '\\' && static_cast<unsigned char>(*at_) >= 0x20) {
                ++at_;
            }
            out.append(run, at_);
            if (at_ == end_ || static_cast<unsigned char>(*at_) < 0x20) {
                return fail(JSONError::Kind::malformed);
            }
            if (*at_++ == '"') {
                return true;
            }
            if (at_ == end_) {
                return fail(JSONError::Kind::malformed);
            }
            switch (*at_++) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::optional<unsigned> code = hex4();
                    if (!code) {
                        return fail(JSONError::Kind::malformed);
                    }
                    if (*code >= 0xDC00 && *code <= 0xDFFF) {
                        return fail(JSONError::Kind::malformed);  // a low surrogate with no high one
                    }
                    if (*code >= 0xD800 && *code <= 0xDBFF) {
                        if (!take('\\') || !take('u')) {
                            return fail(JSONError::Kind::malformed);
                        }
                        std::optional<unsigned> low = hex4();
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                            return fail(JSONError::Kind::malformed);
                        }
                        *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                    }
                    appendUTF8(out, *code);
                    break;
                }
                default:
                    --at_;
                    return fail(JSONError::Kind::malformed);
            }
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool number(JSONValue& out) {
        const char* start = at_;
        take('-');
        if (at_ == end_ || !isDigit(*at_)) {
            return fail(JSONError::Kind::malformed);
        }
        if (!take('0')) {
            while (at_ != end_ && isDigit(*at_)) {
                ++at_;
            }
        }
        bool whole = true;
        if (take('.')) {
            whole = false;
            if (at_ == end_ || !isDigit(*at_)) {
                return fail(JSONError::Kind::malformed);
            }
            while (at_ != end_ && isDigit(*at_)) {
                ++at_;
            }
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            whole = false;
            ++at_;
            if (!take('+')) {
                take('-');
            }
            if (at_ == end_ || !isDigit(*at_)) {
                return fail(JSONError::Kind::malformed);
            }
            while (at_ != end_ && isDigit(*at_)) {
                ++at_;
            }
        }
        if (whole) {
            // A whole number keeps its exact value when a 64-bit integer holds it.
            if (*start == '-') {
                std::int64_t value = 0;
                if (auto [end, error] = std::from_chars(start, at_, value);
                    error == std::errc() && end == at_) {
                    out = JSONValue(JSONNumber(value));
                    return true;
                }
            } else {
                std::uint64_t value = 0;
                if (auto [end, error] = std::from_chars(start, at_, value);
                    error == std::errc() && end == at_) {
                    out = JSONValue(JSONNumber(value));
                    return true;
                }
            }
        }
        double value = 0;
        auto [end, error] = std::from_chars(start, at_, value);
        if (error == std::errc::result_out_of_range) {
            if (overflows(start, at_)) {
                at_ = start;
                return fail(JSONError::Kind::numberOutOfRange);
            }
            value = *start == '-' ? -0.0 : 0.0;  // too small for a double: as near to it as one gets
        } else if (error != std::errc() || end != at_ || !std::isfinite(value)) {
            at_ = start;
            return fail(JSONError::Kind::numberOutOfRange);
        }
        out = JSONValue(JSONNumber(value));
        return true;
    }

    // Whether a number the float conversion could not hold is too large rather than too small: the
    // power of ten of its first significant digit, exponent included, is positive.
    static bool overflows(const char* at, const char* end) {
        if (*at == '-') {
            ++at;
        }
        const char* digits = at;
        while (at != end && isDigit(*at)) {
            ++at;
        }
        const std::string_view integer(digits, static_cast<std::size_t>(at - digits));
        std::int64_t power = 0;
        if (const auto first = integer.find_first_not_of('0'); first != std::string_view::npos) {
            power = static_cast<std::int64_t>(integer.size() - first) - 1;
        } else {
            power = -1;
            if (take(at, end, '.')) {
                for (; at != end && *at == '0'; ++at) {
                    --power;
                }
            }
        }
        while (at != end && *at != 'e' && *at != 'E') {
            ++at;
        }
        std::int64_t exponent = 0;
        if (at != end) {
            ++at;
            const bool negative = take(at, end, '-');
            take(at, end, '+');
            for (; at != end; ++at) {
                exponent = std::min<std::int64_t>(exponent * 10 + (*at - '0'), 1'000'000'000);
            }
            exponent = negative ? -exponent : exponent;
        }
        return power + exponent > 0;
    }
    static bool take(const char*& at, const char* end, char c) {
        if (at != end && *at == c) {
            ++at;
            return true;
        }
        return false;
    }

    const char* begin_;
    const char* at_;
    const char* end_;
    JSONError error_{JSONError::Kind::malformed, 0};
};

constexpr double twoTo53 = 9007199254740992.0;

class Writer {
public:
    // describe: write for a message, never failing (non-finite numbers by name, depth elided).
    Writer(JSONStyle style, bool describe) : pretty_(style == JSONStyle::pretty), describe_(describe) {}

    std::optional<JSONError> write(const JSONValue& value, std::size_t depth) {
        switch (value.kind()) {
            case JSONValue::Kind::string:
                appendString(*value.asString());
                return std::nullopt;
            case JSONValue::Kind::number:
                return appendNumber(*value.asNumber());
            case JSONValue::Kind::boolean:
                out_ += *value.asBool() ? "true" : "false";
                return std::nullopt;
            case JSONValue::Kind::null:
                out_ += "null";
                return std::nullopt;
            case JSONValue::Kind::object:
            case JSONValue::Kind::array:
                break;
        }
        if (depth >= JSONValue::maxDepth) {
            if (describe_) {
                out_ += "...";
                return std::nullopt;
            }
            return JSONError::tooDeep;
        }
        if (const JSONObject* object = value.asObject()) {
            if (object->empty()) {
                out_ += "{}";
                return std::nullopt;
            }
            out_ += '{';
            bool first = true;
            for (const auto& [key, member] : *object) {
                separate(first, depth + 1);
                appendString(key);
                out_ += pretty_ ? ": " : ":";
                if (auto error = write(member, depth + 1)) {
                    return error;
                }
            }
            newline(depth);
            out_ += '}';
            return std::nullopt;
        }
        const JSONArray& array = *value.asArray();
        if (array.empty()) {
            out_ += "[]";
            return std::nullopt;
        }
        out_ += '[';
        bool first = true;
        for (const JSONValue& element : array) {
            separate(first, depth + 1);
            if (auto error = write(element, depth + 1)) {
                return error;
            }
        }
        newline(depth);
        out_ += ']';
        return std::nullopt;
    }

    std::string take() { return std::move(out_); }

private:
    void newline(std::size_t depth) {
        if (pretty_) {
            out_ += '\n';
            out_.append(depth * 2, ' ');
        }
    }
    void separate(bool& first, std::size_t depth) {
        if (!first) {
            out_ += ',';
        }
        first = false;
        newline(depth);
    }
    void appendString(const std::string& text) {
        // The library escapes quotes, backslashes and control characters and leaves "/" alone; bytes
        // that are not UTF-8 (only possible in a tree built in code) become U+FFFD rather than failing.
        out_ += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    std::optional<JSONError> appendNumber(const JSONNumber& number) {
        char buffer[64];
        std::to_chars_result result{};
        if (number.isInteger()) {
            if (auto exact = number.int64()) {
                result = std::to_chars(buffer, buffer + sizeof buffer, *exact);
            } else {
                result = std::to_chars(buffer, buffer + sizeof buffer, *number.uint64());
            }
        } else {
            const double value = number.value();
            if (!std::isfinite(value)) {
                if (!describe_) {
                    return JSONError::nonFiniteNumber;
                }
                out_ += std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
                return std::nullopt;
            }
            if (value == 0 && std::signbit(value)) {
                out_ += "-0.0";  // "-0" would read back as the integer 0
                return std::nullopt;
            }
            // A large whole float written as digits would read back as an exact integer that may
            // differ from it in the low digits; the exponent form reads back as the same float.
            const bool largeWhole = std::fabs(value) >= twoTo53 && std::trunc(value) == value;
            result = largeWhole
                         ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
                         : std::to_chars(buffer, buffer + sizeof buffer, value);
        }
        out_.append(buffer, result.ptr);
        return std::nullopt;
    }

    std::string out_;
    bool pretty_;
    bool describe_;
};

}  // namespace

std::string_view caseName(JSONError::Kind kind) {
    switch (kind) {
        case JSONError::Kind::malformed:
            return "malformed";
        case JSONError::Kind::invalidUTF8:
            return "invalidUTF8";
        case JSONError::Kind::tooDeep:
            return "tooDeep";
        case JSONError::Kind::numberOutOfRange:
            return "numberOutOfRange";
        case JSONError::Kind::notAJSONValue:
            return "notAJSONValue";
        case JSONError::Kind::nonFiniteNumber:
            return "nonFiniteNumber";
        case JSONError::Kind::tooLarge:
            break;
    }
    return "tooLarge";
}

std::string_view message(const JSONError& error) {
    switch (error.kind) {
        case JSONError::Kind::malformed:
            return "The data is not valid JSON.";
        case JSONError::Kind::invalidUTF8:
            return "The data is not valid UTF-8 text.";
        case JSONError::Kind::tooDeep:
            return "The JSON data is nested too deeply.";
        case JSONError::Kind::numberOutOfRange:
            return "The JSON data holds a number too large to read.";
        case JSONError::Kind::notAJSONValue:
            return "Not a JSON value";
        case JSONError::Kind::nonFiniteNumber:
            return "The data holds a number that is not finite, which JSON cannot hold.";
        case JSONError::Kind::tooLarge:
            break;
    }
    return "The data is too large to read.";
}

std::expected<JSONValue, JSONError> JSONValue::parse(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) {
        return std::unexpected(JSONError::tooLarge);
    }
    if (!isValidUTF8(text)) {
        return std::unexpected(JSONError::invalidUTF8);
    }
    return Parser(text).run();
}

std::expected<std::vector<JSONMemberText>, JSONError> JSONValue::objectMembers(std::string_view text,
                                                                               std::size_t maxBytes) {
    if (text.size() > maxBytes) {
        return std::unexpected(JSONError::tooLarge);
    }
    if (!isValidUTF8(text)) {
        return std::unexpected(JSONError::invalidUTF8);
    }
    return Parser(text).members();
}

std::expected<std::string, JSONError> JSONValue::write(JSONStyle style) const {
    Writer writer(style, false);
    if (auto error = writer.write(*this, 0)) {
        return std::unexpected(*error);
    }
    return writer.take();
}

std::string JSONValue::compactText() const {
    if (const std::string* text = asString()) {
        return *text;
    }
    if (auto written = write(JSONStyle::compact)) {
        return std::move(*written);
    }
    Writer writer(JSONStyle::compact, true);
    writer.write(*this, 0);
    return writer.take();
}

}  // namespace orvanta

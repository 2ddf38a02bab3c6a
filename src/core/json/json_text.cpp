// Reading and writing JSON text. The parser is the library's SAX interface feeding our own tree
// directly, so that depth and number limits are checked while reading and no exception escapes.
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

class TreeBuilder final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return add(JSONValue()) != nullptr; }
    bool boolean(bool value) override { return add(JSONValue(value)) != nullptr; }
    bool number_integer(number_integer_t value) override {
        return add(JSONNumber(static_cast<std::int64_t>(value))) != nullptr;
    }
    bool number_unsigned(number_unsigned_t value) override {
        return add(JSONNumber(static_cast<std::uint64_t>(value))) != nullptr;
    }
    bool number_float(number_float_t value, const string_t&) override {
        // 1e400 overflows to infinity, which could never be written back out.
        if (!std::isfinite(value)) {
            return fail(JSONError::numberOutOfRange);
        }
        return add(JSONNumber(static_cast<double>(value))) != nullptr;
    }
    bool string(string_t& value) override { return add(JSONValue(std::move(value))) != nullptr; }
    bool binary(binary_t&) override { return fail(JSONError::notAJSONValue); }
    bool start_object(std::size_t) override { return open(JSONObject{}); }
    bool key(string_t& name) override {
        key_ = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JSONArray{}); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        // The library checks float overflow itself and reports it as error 406.
        constexpr int numberOverflow = 406;
        return fail(error.id == numberOverflow ? JSONError::numberOutOfRange : JSONError::malformed);
    }

    JSONValue takeRoot() { return std::move(root_); }
    JSONError error() const { return error_; }

private:
    JSONValue* add(JSONValue value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        JSONValue* parent = open_.back();
        if (JSONArray* array = parent->asArray()) {
            array->push_back(std::move(value));
            return &array->back();
        }
        // A repeated member name keeps its last value.
        auto [member, inserted] = parent->asObject()->insert_or_assign(std::move(key_), std::move(value));
        return &member->second;
    }
    bool open(JSONValue container) {
        if (open_.size() >= JSONValue::maxDepth) {
            return fail(JSONError::tooDeep);
        }
        // An open container is the last thing added to its parent and nothing is added beside it
        // until it closes, so the pointer stays valid.
        open_.push_back(add(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }
    bool fail(JSONError error) {
        error_ = error;
        return false;
    }

    JSONValue root_;
    std::vector<JSONValue*> open_;
    std::string key_;
    JSONError error_ = JSONError::malformed;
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

std::string_view caseName(JSONError error) {
    switch (error) {
        case JSONError::malformed:
            return "malformed";
        case JSONError::invalidUTF8:
            return "invalidUTF8";
        case JSONError::tooDeep:
            return "tooDeep";
        case JSONError::numberOutOfRange:
            return "numberOutOfRange";
        case JSONError::notAJSONValue:
            return "notAJSONValue";
        case JSONError::nonFiniteNumber:
            break;
    }
    return "nonFiniteNumber";
}

std::string_view message(JSONError error) {
    switch (error) {
        case JSONError::malformed:
            return "The data is not valid JSON.";
        case JSONError::invalidUTF8:
            return "The data is not valid UTF-8 text.";
        case JSONError::tooDeep:
            return "The JSON data is nested too deeply.";
        case JSONError::numberOutOfRange:
            return "The JSON data holds a number too large to read.";
        case JSONError::notAJSONValue:
            return "Not a JSON value";
        case JSONError::nonFiniteNumber:
            return "The data holds a number that is not finite, which JSON cannot hold.";
    }
    return "The data is not valid JSON.";
}

std::expected<JSONValue, JSONError> JSONValue::parse(std::string_view text) {
    if (!isValidUTF8(text)) {
        return std::unexpected(JSONError::invalidUTF8);
    }
    TreeBuilder builder;
    try {
        if (!Json::sax_parse(text.data(), text.data() + text.size(), &builder, Json::input_format_t::json,
                             /*strict=*/true, /*ignore_comments=*/false)) {
            return std::unexpected(builder.error());
        }
    } catch (const Json::exception&) {
        return std::unexpected(JSONError::malformed);
    }
    return builder.takeRoot();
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

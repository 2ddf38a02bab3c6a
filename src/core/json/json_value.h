#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvanta {

class JSONValue;
struct UnreadValue;

// Members are kept in sorted key order, which is also the order they are written in; the order of
// the text they were read from is not kept.
using JSONObject = std::map<std::string, JSONValue, std::less<>>;
using JSONArray = std::vector<JSONValue>;
using UnreadValues = std::map<std::string, UnreadValue, std::less<>>;

// A JSON number. It is a 64-bit float to every reader, but a whole number read from text or built from
// an integer also keeps its exact 64-bit value: flag masks use all 64 bits and a double holds only 53.
// Two numbers are equal when they denote the same value (0 equals -0, NaN equals nothing).
class JSONNumber {
public:
    JSONNumber() = default;
    JSONNumber(double value) : repr_(value) {}
    JSONNumber(std::int64_t value) : repr_(value) {}
    JSONNumber(std::uint64_t value);

    double value() const;
    bool isFinite() const;
    // The exact value when the number is whole and fits the type.
    std::optional<std::int64_t> int64() const;
    std::optional<std::uint64_t> uint64() const;
    // True when the number was made from an integer rather than a float.
    bool isInteger() const { return !std::holds_alternative<double>(repr_); }

    std::size_t hash() const;
    friend bool operator==(const JSONNumber&, const JSONNumber&);

private:
    std::variant<double, std::int64_t, std::uint64_t> repr_ = 0.0;
};

// One member of an object as it stands in the text: its name, and its value's text.
struct JSONMemberText {
    std::string key;
    std::string_view text;
};

// Why JSON text could not be read, or a tree could not be written.
struct JSONError {
    enum class Kind : std::uint8_t {
        malformed,         // the text is not JSON (a NUL byte anywhere included)
        invalidUTF8,       // the text is not UTF-8
        tooDeep,           // arrays and objects nest deeper than JSONValue::maxDepth
        numberOutOfRange,  // a number too large for a 64-bit float
        notAJSONValue,     // a value of no JSON kind
        nonFiniteNumber,   // writing: the tree holds an infinite or NaN number
        tooLarge,          // more than JSONValue::maxDocumentBytes, refused before reading
    };
    // The cases under their own names, so that JSONError::malformed reads as a kind.
    static constexpr Kind malformed = Kind::malformed;
    static constexpr Kind invalidUTF8 = Kind::invalidUTF8;
    static constexpr Kind tooDeep = Kind::tooDeep;
    static constexpr Kind numberOutOfRange = Kind::numberOutOfRange;
    static constexpr Kind notAJSONValue = Kind::notAJSONValue;
    static constexpr Kind nonFiniteNumber = Kind::nonFiniteNumber;
    static constexpr Kind tooLarge = Kind::tooLarge;

    Kind kind = Kind::malformed;
    // Reading: the offset of the byte at which the text stopped being readable; 0 when it was
    // refused whole (too large, not UTF-8) and when writing.
    std::size_t offset = 0;

    constexpr JSONError(Kind kind = Kind::malformed, std::size_t offset = 0) : kind(kind), offset(offset) {}
    bool operator==(const JSONError&) const = default;
    // Compares the kind alone, wherever the text stopped.
    friend constexpr bool operator==(const JSONError& error, Kind kind) { return error.kind == kind; }
};

// "malformed", "invalidUTF8"...: the case's own name.
std::string_view caseName(JSONError::Kind kind);
// One sentence for the person.
std::string_view message(const JSONError& error);

enum class JSONStyle : std::uint8_t {
    pretty,   // two-space indentation, one member or element per line
    compact,  // no whitespace between tokens
};

// The one JSON tree every codec reads and writes. A value owns its payload outright: copies share nothing.
class JSONValue {
public:
    // The case order is also the case index fed to the hash.
    enum class Kind : std::uint8_t { string, number, boolean, object, array, null };
    using Storage = std::variant<std::string, JSONNumber, bool, JSONObject, JSONArray, std::nullptr_t>;

    // Arrays and objects nested deeper than this are refused when reading and when writing, so that
    // nothing recursive over a tree can exhaust the stack.
    static constexpr std::size_t maxDepth = 256;

    JSONValue() noexcept : storage_(nullptr) {}
    JSONValue(std::nullptr_t) noexcept : storage_(nullptr) {}
    JSONValue(std::string text) : storage_(std::move(text)) {}
    JSONValue(std::string_view text) : storage_(std::string(text)) {}
    JSONValue(const char* text) : storage_(std::string(text)) {}
    JSONValue(JSONNumber number) : storage_(number) {}
    JSONValue(JSONObject object) : storage_(std::move(object)) {}
    JSONValue(JSONArray array) : storage_(std::move(array)) {}
    // Only a real bool makes a truth value; pointers and numbers never convert to one.
    template <class T>
    requires std::same_as<T, bool> JSONValue(T truth) : storage_(truth) {}
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
             !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t> &&
             !std::same_as<T, wchar_t>) JSONValue(T number)
        : storage_(makeNumber(number)) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    const Storage& storage() const { return storage_; }

    bool isString() const { return kind() == Kind::string; }
    bool isNumber() const { return kind() == Kind::number; }
    bool isBool() const { return kind() == Kind::boolean; }
    bool isObject() const { return kind() == Kind::object; }
    bool isArray() const { return kind() == Kind::array; }
    bool isNull() const { return kind() == Kind::null; }

    // Each answers the payload when the value is of that case, nothing otherwise.
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const JSONNumber* asNumber() const { return std::get_if<JSONNumber>(&storage_); }
    std::optional<double> asDouble() const;
    std::optional<bool> asBool() const;
    const JSONObject* asObject() const { return std::get_if<JSONObject>(&storage_); }
    JSONObject* asObject() { return std::get_if<JSONObject>(&storage_); }
    const JSONArray* asArray() const { return std::get_if<JSONArray>(&storage_); }
    JSONArray* asArray() { return std::get_if<JSONArray>(&storage_); }

    // The member under key when this is an object that has one.
    const JSONValue* find(std::string_view key) const;
    JSONValue* find(std::string_view key);
    // Sets a member, turning a value that is not an object into an empty object first. Answers the
    // member as stored, so nested objects can be built in place.
    JSONValue& set(std::string_view key, JSONValue value);

    // False when any number anywhere in the tree is infinite or NaN.
    bool isEncodable() const;
    // For messages: a string's own characters, unquoted; anything else as compact JSON with sorted keys
    // and "/" unescaped; a tree that cannot be written is described instead.
    std::string compactText() const;
    std::size_t hash() const;

    // This tree with the unread value put back at the path when the tree still holds, at that place,
    // the value that was used in its place.
    JSONValue restoring(const UnreadValue& unread, std::span<const std::string> at) const&;
    JSONValue restoring(const UnreadValue& unread, std::span<const std::string> at) &&;

    // Every document and stored value is read only up to this size: no file or value a person makes
    // comes near it, and the tree of a text this long stays a few tens of megabytes.
    static constexpr std::size_t maxDocumentBytes = 1'048'576;

    // Reads one JSON value from UTF-8 text (a leading byte-order mark is allowed). A member name that
    // occurs twice keeps its last value. Text longer than maxBytes is refused before it is read; the
    // cost of reading is a small constant per byte, refusals included.
    static std::expected<JSONValue, JSONError> parse(std::string_view text,
                                                     std::size_t maxBytes = maxDocumentBytes);
    // The members of an object in the order of the text, each value checked as parse checks it except
    // for the depth, which is not limited: for a reader that keeps a value it cannot take as it is. A
    // name that occurs twice is there twice.
    static std::expected<std::vector<JSONMemberText>, JSONError> objectMembers(
        std::string_view text, std::size_t maxBytes = maxDocumentBytes);
    // Writes JSON text with members in sorted key order, "/" unescaped and numbers in a form that reads
    // back as the same value, whatever the process locale. No trailing newline.
    std::expected<std::string, JSONError> write(JSONStyle style = JSONStyle::pretty) const;

    friend bool operator==(const JSONValue&, const JSONValue&);

private:
    template <class T>
    static JSONNumber makeNumber(T number) {
        if constexpr (std::is_floating_point_v<T>) {
            return JSONNumber(static_cast<double>(number));
        } else if constexpr (std::is_signed_v<T>) {
            return JSONNumber(static_cast<std::int64_t>(number));
        } else {
            return JSONNumber(static_cast<std::uint64_t>(number));
        }
    }
    void restore(const UnreadValue& unread, std::span<const std::string> at);

    Storage storage_;
};

// A member that was asked for but not taken as the file held it, with the JSON form of what was used
// instead, so that a writer can put the file's value back while the written tree still holds that
// substitute.
struct UnreadValue {
    JSONValue raw;
    JSONValue readAs;
    bool operator==(const UnreadValue&) const = default;
};

struct ClosedRange {
    double lower = 0;
    double upper = 0;

    // Not above lower gives lower; then above upper gives upper.
    double clamp(double value) const;
    bool operator==(const ClosedRange&) const = default;
};

// Why a keyed decoding of a value failed.
struct DecodeError {
    enum class Kind : std::uint8_t { dataCorrupted, typeMismatch, keyNotFound, valueNotFound };
    Kind kind = Kind::dataCorrupted;
    std::string path;  // dotted path of the value at fault, empty at the root
    std::string description;

    // The error of a nested read, placed under the member's key.
    DecodeError under(std::string_view key) &&;
    bool operator==(const DecodeError&) const = default;
};

// "dataCorrupted", "typeMismatch", "keyNotFound", "valueNotFound".
std::string_view caseName(DecodeError::Kind kind);
// The description, the sentence a person reads.
std::string_view message(const DecodeError& error);

}  // namespace orvanta

template <>
struct std::hash<orvanta::JSONNumber> {
    std::size_t operator()(const orvanta::JSONNumber& number) const { return number.hash(); }
};

template <>
struct std::hash<orvanta::JSONValue> {
    std::size_t operator()(const orvanta::JSONValue& value) const { return value.hash(); }
};

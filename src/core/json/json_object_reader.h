#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/json/json_value.h"

namespace orvanta {

namespace jsondetail {
// What a part reader answers: std::optional<Part>, or std::expected<std::optional<Part>, Error>.
template <class Result>
struct PartResult;
template <class P>
struct PartResult<std::optional<P>> {
    using Part = P;
    static constexpr bool canFail = false;
};
template <class P, class E>
struct PartResult<std::expected<std::optional<P>, E>> {
    using Part = P;
    using Error = E;
    static constexpr bool canFail = true;
};
template <class Read>
struct PartRead
    : PartResult<std::remove_cvref_t<std::invoke_result_t<Read&, const JSONValue&, const std::string&>>> {};
}  // namespace jsondetail

// The one way every codec reads a JSON object. The typed reads are tolerant: each answers its default
// for a missing member, clamps numbers into their range, and records a member of the wrong type (or an
// unknown enumeration text) under its dotted path from the document root, with the JSON form of the
// default it gave instead. The member reads (member, present, required, text, truth, finiteNumber) are
// for codecs that refuse what does not read; they record nothing. Every key any read asks for is
// remembered, so that what was never asked for can be carried along.
class JSONObjectReader {
public:
    // ±2^53: every whole number in it is exact as a 64-bit float.
    static constexpr ClosedRange defaultIntegerRange{-9007199254740992.0, 9007199254740992.0};

    // No value, or a value that is not an object, gives a reader with no members. A value held by
    // the caller is read in place, so it must outlive the reader; a value handed over is kept.
    explicit JSONObjectReader(const JSONValue& value, std::string path = {});
    explicit JSONObjectReader(JSONValue&& value, std::string path = {});
    explicit JSONObjectReader(std::optional<JSONValue> value, std::string path = {});
    explicit JSONObjectReader(const JSONObject& object, std::string path = {});
    explicit JSONObjectReader(JSONObject&& object, std::string path = {});
    JSONObjectReader(const JSONObjectReader& other);
    JSONObjectReader(JSONObjectReader&& other) noexcept;
    JSONObjectReader& operator=(const JSONObjectReader& other);
    JSONObjectReader& operator=(JSONObjectReader&& other) noexcept;

    const JSONObject& members() const { return *object_; }
    // The dotted path of this object from the document root; empty at the root.
    const std::string& path() const { return path_; }
    const std::set<std::string, std::less<>>& known() const { return known_; }
    const UnreadValues& unread() const { return unread_; }

    // The key alone at the root, else path + "." + key; the path to give a reader of a nested object.
    std::string pathOf(std::string_view key) const;

    // The member as it stands; never recorded as unread.
    std::optional<JSONValue> value(std::string_view key);
    // The member in place, null included, or nothing when absent.
    const JSONValue* member(std::string_view key) { return lookUp(key); }
    // The member when it is there and not null.
    const JSONValue* present(std::string_view key);
    // The member, which must be there and not null: else keyNotFound ("Missing \"key\"") or
    // valueNotFound ("\"key\" is null") under the key's path.
    std::expected<const JSONValue*, DecodeError> required(std::string_view key);
    // The member when it is of that type; anything else gives nothing.
    const std::string* text(std::string_view key);
    std::optional<bool> truth(std::string_view key);
    // A finite number; an infinite or NaN one gives nothing.
    std::optional<double> finiteNumber(std::string_view key);
    std::string string(std::string_view key, std::string_view defaultValue);
    // A null member gives nothing and is not recorded.
    std::optional<std::string> optionalString(std::string_view key,
                                              std::optional<std::string> defaultValue = std::nullopt);
    // A number is clamped into the range, then truncated toward zero. A missing member gives the
    // default unclamped.
    std::int64_t integer(std::string_view key, std::int64_t defaultValue,
                         ClosedRange in = defaultIntegerRange);
    // A non-finite number gives the default without being recorded.
    double number(std::string_view key, double defaultValue);
    // The result, default included, is clamped into the range; clamping is never recorded.
    double number(std::string_view key, double defaultValue, ClosedRange in);

    // An enumeration stored as its raw text, matched exactly. The default's text comes from
    // rawValue(E), found by argument-dependent lookup; fromRaw answers the case a text names.
    template <class E, class FromRaw>
    requires std::is_enum_v<E> && std::is_invocable_r_v<std::optional<E>, FromRaw&, std::string_view> E
    choice(std::string_view key, E defaultValue, FromRaw&& fromRaw) {
        const JSONValue* member = lookUp(key);
        if (member == nullptr) {
            return defaultValue;
        }
        if (const std::string* text = member->asString()) {
            if (std::optional<E> named = fromRaw(std::string_view(*text))) {
                return *named;
            }
        }
        markUnread(key, *member, JSONValue(std::string(rawValue(defaultValue))));
        return defaultValue;
    }
    // The same, with the enumeration's cases listed.
    template <class E>
    requires std::is_enum_v<E> E choice(std::string_view key, E defaultValue,
                                        std::type_identity_t<std::span<const E>> cases) {
        return choice(key, defaultValue, [cases](std::string_view text) -> std::optional<E> {
            for (E candidate : cases) {
                if (std::string_view(rawValue(candidate)) == text) {
                    return candidate;
                }
            }
            return std::nullopt;
        });
    }

    // An object member; anything else present (null included) is recorded with readAs() and gives
    // nothing. readAs is called only when needed.
    template <class ReadAs>
    requires std::is_invocable_r_v<JSONValue, ReadAs&> std::optional<JSONValue> object(std::string_view key,
                                                                                       ReadAs&& readAs) {
        const JSONValue* member = lookUp(key);
        if (member == nullptr) {
            return std::nullopt;
        }
        if (member->isObject()) {
            return *member;
        }
        markUnread(key, *member, readAs());
        return std::nullopt;
    }

    // A nested part read by read(member, pathOf(key)). A missing or null member gives the default
    // without reading. When read answers no part, the member is recorded with json(default) (or null
    // without a default) and the default is the result. read answers either std::optional<Part>, or
    // std::expected<std::optional<Part>, E> when it can fail; a failure is then handed back unchanged.
    template <class ToJSON, class Read>
    requires std::is_invocable_v<Read&, const JSONValue&, const std::string&>
    auto part(std::string_view key, std::optional<typename jsondetail::PartRead<Read>::Part> defaultValue,
              ToJSON&& json, Read&& read) {
        using Traits = jsondetail::PartRead<Read>;
        using Part = typename Traits::Part;
        static_assert(std::is_invocable_r_v<JSONValue, ToJSON&, const Part&>);
        auto fallBack = [&](const JSONValue& member) {
            markUnread(key, member, defaultValue ? JSONValue(json(*defaultValue)) : JSONValue());
            return defaultValue;
        };
        const JSONValue* member = lookUp(key);
        if constexpr (Traits::canFail) {
            using Answer = std::expected<std::optional<Part>, typename Traits::Error>;
            if (member == nullptr || member->isNull()) {
                return Answer(std::move(defaultValue));
            }
            auto outcome = read(*member, pathOf(key));
            if (!outcome) {
                return Answer(std::unexpected(std::move(outcome).error()));
            }
            if (outcome->has_value()) {
                return Answer(std::move(*outcome));
            }
            return Answer(fallBack(*member));
        } else {
            if (member == nullptr || member->isNull()) {
                return defaultValue;
            }
            std::optional<Part> outcome = read(*member, pathOf(key));
            if (outcome) {
                return outcome;
            }
            return fallBack(*member);
        }
    }

    // Records raw under the path of key, replacing an earlier entry; a raw that cannot be written
    // (it holds an infinite or NaN number) is not recorded.
    void markUnread(std::string_view key, JSONValue raw, JSONValue readAs);
    // Takes a nested reader's unread values; an entry already present under the same path is replaced.
    void absorb(const UnreadValues& unread);
    // The members no read asked for, unchanged: the first DocumentLimits::maxEntries of them
    // in name order; the rest are dropped and logged.
    JSONObject extras() const;

    friend bool operator==(const JSONObjectReader& a, const JSONObjectReader& b) {
        return a.members() == b.members() && a.path_ == b.path_ && a.known_ == b.known_ &&
               a.unread_ == b.unread_;
    }

private:
    // Remembers key as asked for and answers the member, if any.
    const JSONValue* lookUp(std::string_view key);
    void adopt(JSONValue&& value);

    // The members read: owned_ when the reader keeps its value, else the caller's object (or an empty
    // one).
    std::optional<JSONObject> owned_;
    const JSONObject* object_;
    std::string path_;
    std::set<std::string, std::less<>> known_;
    UnreadValues unread_;
};

}  // namespace orvanta

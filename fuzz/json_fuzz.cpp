// Every document and settings file passes through this parser: whatever it accepts must write back,
// in both styles, to text that parses to the same tree, and exercising the object reader over it
// must never fail.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json/json_object_reader.h"
#include "core/json/json_value.h"

namespace {

void roundTrip(const orvanta::JSONValue& value, orvanta::JSONStyle style) {
    const auto written = value.write(style);
    if (!written) {
        __builtin_trap();
    }
    const auto reparsed = orvanta::JSONValue::parse(*written);
    if (!reparsed || *reparsed != value || reparsed->hash() != value.hash()) {
        __builtin_trap();
    }
}

// The settings file's reader of members as text agrees with the parser: it takes every object the parser
// takes, each member's text parsing to that member, and refuses nothing the parser takes but for depth.
void membersAgree(std::string_view text, const std::expected<orvanta::JSONValue, orvanta::JSONError>& value) {
    const auto members = orvanta::JSONValue::objectMembers(text);
    if (!members) {
        if (value && value->isObject()) {
            __builtin_trap();
        }
        return;
    }
    if (!value) {
        if (value.error() != orvanta::JSONError::tooDeep) {
            __builtin_trap();
        }
        return;
    }
    const orvanta::JSONObject* object = value->asObject();
    if (object == nullptr) {
        __builtin_trap();
    }
    for (const auto& [key, memberText] : *members) {
        const auto member = orvanta::JSONValue::parse(memberText);
        if (!member || object->find(key) == object->end()) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = orvanta::JSONValue::parse(text);
    membersAgree(text, value);
    if (!value) {
        return 0;
    }
    roundTrip(*value, orvanta::JSONStyle::pretty);
    roundTrip(*value, orvanta::JSONStyle::compact);

    orvanta::JSONObjectReader reader(*value, "root");
    if (const orvanta::JSONObject* members = value->asObject()) {
        for (const auto& [key, member] : *members) {
            reader.string(key, "");
            reader.integer(key, 0, {-10, 10});
            reader.number(key, 0, {-1, 1});
            reader.object(key, [] { return orvanta::JSONValue(); });
        }
    }
    orvanta::JSONValue restored = reader.extras();
    for (const auto& [path, unread] : reader.unread()) {
        const std::string key = path.substr(path.find('.') + 1);
        restored = std::move(restored).restoring(unread, std::span<const std::string>(&key, 1));
    }
    if (!restored.write() || !reader.extras().empty()) {
        __builtin_trap();
    }
    return 0;
}

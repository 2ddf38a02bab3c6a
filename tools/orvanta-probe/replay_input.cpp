#include "replay_input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/json/json_object_reader.h"
#include "core/keys/key_id.h"

namespace orvanta::probe {

namespace {

std::optional<uint64_t> number(const JSONValue& value) {
    const JSONNumber* number = value.asNumber();
    return number && number->isInteger() ? number->uint64() : std::nullopt;
}

std::optional<KeyEvent> parseEvent(const JSONValue& event, uint64_t stamp) {
    const JSONObject* members = event.asObject();
    if (members == nullptr || members->size() != 1)
        return std::nullopt;
    const auto& [kind, body] = *members->begin();
    if (!body.isObject())
        return std::nullopt;
    JSONObjectReader reader(body);
    auto keyName = [&]() -> std::optional<std::string> {
        const std::string* text = reader.text("key");
        return text ? std::optional<std::string>(*text) : std::nullopt;
    };
    auto flags = [&]() -> std::optional<uint64_t> {
        const JSONValue* member = reader.member("flags");
        return member == nullptr ? std::optional<uint64_t>(0) : number(*member);
    };
    auto truth = [&](const char* name) { return reader.truth(name).value_or(false); };
    if (kind == "keyDown" || kind == "keyUp") {
        auto name = keyName();
        auto key = name ? keyIDFromName(*name) : std::nullopt;
        auto bits = flags();
        if (!key || !bits)
            return std::nullopt;
        if (kind == "keyDown")
            return KeyDown{*key, truth("isRepeat"), *bits, stamp};
        return KeyUp{*key, *bits, stamp};
    }
    if (kind == "flagsChanged") {
        auto bits = flags();
        if (!bits)
            return std::nullopt;
        std::optional<KeyID> key;
        if (auto name = keyName()) {
            key = keyIDFromName(*name);
            if (!key)
                return std::nullopt;
        }
        return FlagsChanged{key, *bits, stamp};
    }
    if (kind == "media") {
        auto name = keyName();
        auto key = name ? mediaKeyFromCaseName(*name) : std::nullopt;
        if (!key)
            return std::nullopt;
        return MediaKeyEvent{*key, truth("isDown"), stamp, truth("isRepeat")};
    }
    return std::nullopt;
}

}  // namespace

std::expected<ReplayLine, std::string> readReplayLine(std::string_view line) {
    const auto parsed = JSONValue::parse(line);
    if (!parsed || !parsed->isObject())
        return std::unexpected("not a JSON object");
    JSONObjectReader input(*parsed);
    ReplayLine read;
    const std::optional<double> t = input.finiteNumber("t");
    if (!t || *t < 0)
        return std::unexpected("missing or bad \"t\"");
    read.t = *t;
    if (const JSONValue* down = input.member("down"); down && down->isArray()) {
        for (const JSONValue& name : *down->asArray())
            if (name.isString())
                if (auto key = keyIDFromName(*name.asString()))
                    read.down.insert(*key);
    }
    if (const JSONValue* event = input.member("event")) {
        // Stamps are whole nanoseconds; a time past what they hold takes the last one.
        const double nanoseconds = std::min(read.t * 1e9, 9223372036854774784.0);
        read.event = parseEvent(*event, static_cast<uint64_t>(std::llround(nanoseconds)));
        if (!read.event)
            return std::unexpected("bad \"event\"");
        return read;
    }
    if (!input.truth("tick").has_value())
        return std::unexpected("neither \"event\" nor \"tick\"");
    return read;
}

}  // namespace orvanta::probe

#include "render/gates/gate_failure.h"

#include <fmt/format.h>

#include "core/json/json_object_reader.h"

#include <utility>
#include <vector>

namespace orvanta {

namespace {

constexpr std::pair<GateFailure::Gate, std::string_view> gateNames[] = {
    {GateFailure::Gate::blank, "blank"},
    {GateFailure::Gate::legendOutside, "legendOutside"},
    {GateFailure::Gate::legendMissing, "legendMissing"},
    {GateFailure::Gate::contrast, "contrast"},
    {GateFailure::Gate::pressedContrast, "pressedContrast"},
    {GateFailure::Gate::pillContrast, "pillContrast"},
    {GateFailure::Gate::pillTextOutside, "pillTextOutside"},
    {GateFailure::Gate::cheatContrast, "cheatContrast"},
    {GateFailure::Gate::faceOutside, "faceOutside"},
};

// The shortest text that reads back as the same number, always with a digit after the point, so that a
// whole 46 reads as a length (46.0) rather than a count.
std::string frameNumber(double value) {
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".ein") != std::string::npos) {
        if (auto exponent = text.find('e');
            exponent != std::string::npos && text.find('.') == std::string::npos) {
            text.insert(exponent, ".0");
        }
        return text;
    }
    return text + ".0";
}

std::string frameText(const GateFailure::Frame& frame) {
    return fmt::format("[{}, {}, {}, {}]", frameNumber(frame[0]), frameNumber(frame[1]),
                       frameNumber(frame[2]), frameNumber(frame[3]));
}

JSONValue frameJSON(const GateFailure::Frame& frame) {
    return JSONArray{JSONValue(frame[0]), JSONValue(frame[1]), JSONValue(frame[2]), JSONValue(frame[3])};
}

// Text from a report, made safe to print: control characters (line breaks and terminal escape
// sequences among them) are written as \xNN or \u{NN}, and backslashes doubled so the result reads
// back unambiguously.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\x{:02X}", byte);
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // C1 controls, U+0080 to U+009F, which some terminals obey as well.
            out += fmt::format("\\u{{{:02X}}}", static_cast<unsigned char>(text[++i]));
        } else if (byte == '\\') {
            out += "\\\\";
        } else {
            out += text[i];
        }
    }
    return out;
}

DecodeError mismatch(std::string_view key, std::string_view wanted, const JSONValue& value) {
    return {DecodeError::Kind::typeMismatch, std::string(key),
            fmt::format("\"{}\" should be {}, not {}", key, wanted, printable(value.compactText()))};
}

// In each read a missing member and a null one both mean the field is absent.
std::expected<std::optional<std::string>, DecodeError> readString(JSONObjectReader& reader,
                                                                  std::string_view key) {
    const JSONValue* value = reader.present(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->isString()) {
        return std::unexpected(mismatch(key, "a string", *value));
    }
    return *value->asString();
}

std::expected<std::optional<double>, DecodeError> readRatio(JSONObjectReader& reader, std::string_view key) {
    const JSONValue* value = reader.present(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // A contrast ratio lies between 1 (the same colour) and 21 (black on white).
    const JSONNumber* number = value->asNumber();
    if (number == nullptr || !(number->value() >= 1 && number->value() <= 21)) {
        return std::unexpected(mismatch(key, "a contrast ratio from 1 to 21", *value));
    }
    return number->value();
}

std::expected<std::optional<GateFailure::Frame>, DecodeError> readFrame(JSONObjectReader& reader,
                                                                        std::string_view key) {
    const JSONValue* value = reader.present(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const JSONArray* array = value->asArray();
    if (array == nullptr || array->size() != 4) {
        return std::unexpected(mismatch(key, "an array of four numbers", *value));
    }
    // Boards and pages are a few thousand points across; a size is never negative.
    constexpr double farthest = 1e6;
    GateFailure::Frame frame{};
    for (std::size_t i = 0; i < 4; ++i) {
        const JSONNumber* number = (*array)[i].asNumber();
        const double lowest = i < 2 ? -farthest : 0;
        if (number == nullptr || !(number->value() >= lowest && number->value() <= farthest)) {
            return std::unexpected(mismatch(key, "a frame of x, y, width and height in points", *value));
        }
        frame[i] = number->value();
    }
    return frame;
}

std::expected<std::optional<std::int64_t>, DecodeError> readCount(JSONObjectReader& reader,
                                                                  std::string_view key) {
    const JSONValue* value = reader.present(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const JSONNumber* number = value->asNumber();
    std::optional<std::int64_t> count = number != nullptr ? number->int64() : std::nullopt;
    if (!count || *count < 0 || *count > GateFailure::maxColours) {
        return std::unexpected(mismatch(key, "a whole number from 0 to 20", *value));
    }
    return *count;
}

}  // namespace

std::string_view rawValue(GateFailure::Gate gate) {
    for (const auto& [each, name] : gateNames) {
        if (each == gate) {
            return name;
        }
    }
    return "blank";
}

std::optional<GateFailure::Gate> gateFromName(std::string_view name) {
    for (const auto& [gate, each] : gateNames) {
        if (each == name) {
            return gate;
        }
    }
    return std::nullopt;
}

std::string GateFailure::summary() const {
    std::vector<std::string> parts{std::string(rawValue(gate))};
    if (key) {
        parts.push_back(printable(*key));
    }
    if (ratio && minimum) {
        parts.push_back(fmt::format("{:.2f}:1 under {:g}:1", *ratio, *minimum));
    }
    if (legend && cap) {
        parts.push_back(fmt::format("({} on {})", printable(*legend), printable(*cap)));
    }
    if (legendFrame && capFrame) {
        parts.push_back(
            fmt::format("legend {} outside cap {}", frameText(*legendFrame), frameText(*capFrame)));
    }
    if (colours) {
        parts.push_back(fmt::format("{} colour(s) over 5%", *colours));
    }
    std::string line;
    for (const std::string& part : parts) {
        line += line.empty() ? part : " " + part;
    }
    return line;
}

JSONValue toJSON(const GateFailure& failure) {
    JSONValue json(JSONObject{});
    json.set("gate", rawValue(failure.gate));
    if (failure.key) {
        json.set("key", *failure.key);
    }
    if (failure.ratio) {
        json.set("ratio", *failure.ratio);
    }
    if (failure.minimum) {
        json.set("minimum", *failure.minimum);
    }
    if (failure.legend) {
        json.set("legend", *failure.legend);
    }
    if (failure.cap) {
        json.set("cap", *failure.cap);
    }
    if (failure.capFrame) {
        json.set("capFrame", frameJSON(*failure.capFrame));
    }
    if (failure.legendFrame) {
        json.set("legendFrame", frameJSON(*failure.legendFrame));
    }
    if (failure.colours) {
        json.set("colours", *failure.colours);
    }
    return json;
}

std::expected<GateFailure, DecodeError> gateFailureFromJSON(const JSONValue& json) {
    if (!json.isObject()) {
        return std::unexpected(
            DecodeError{DecodeError::Kind::typeMismatch, "", "a gate failure should be a JSON object"});
    }
    JSONObjectReader reader(json);
    const JSONValue* gate = reader.member("gate");
    if (gate == nullptr || gate->isNull()) {
        return std::unexpected(DecodeError{DecodeError::Kind::keyNotFound, "gate", "\"gate\" is missing"});
    }
    if (!gate->isString()) {
        return std::unexpected(mismatch("gate", "a string", *gate));
    }
    auto kind = gateFromName(*gate->asString());
    if (!kind) {
        return std::unexpected(
            DecodeError{DecodeError::Kind::dataCorrupted, "gate",
                        fmt::format("\"{}\" is not a legibility gate", printable(*gate->asString()))});
    }

    GateFailure failure;
    failure.gate = *kind;
    auto key = readString(reader, "key");
    auto ratio = readRatio(reader, "ratio");
    auto minimum = readRatio(reader, "minimum");
    auto legend = readString(reader, "legend");
    auto cap = readString(reader, "cap");
    auto capFrame = readFrame(reader, "capFrame");
    auto legendFrame = readFrame(reader, "legendFrame");
    auto colours = readCount(reader, "colours");
    for (const DecodeError* error :
         {key ? nullptr : &key.error(), ratio ? nullptr : &ratio.error(),
          minimum ? nullptr : &minimum.error(), legend ? nullptr : &legend.error(),
          cap ? nullptr : &cap.error(), capFrame ? nullptr : &capFrame.error(),
          legendFrame ? nullptr : &legendFrame.error(), colours ? nullptr : &colours.error()}) {
        if (error != nullptr) {
            return std::unexpected(*error);
        }
    }
    failure.key = *key;
    failure.ratio = *ratio;
    failure.minimum = *minimum;
    failure.legend = *legend;
    failure.cap = *cap;
    failure.capFrame = *capFrame;
    failure.legendFrame = *legendFrame;
    failure.colours = *colours;
    return failure;
}

}  // namespace orvanta

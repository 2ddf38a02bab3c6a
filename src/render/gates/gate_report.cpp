#include "render/gates/gate_report.h"

#include <string>

namespace orvanta::GateReport {

namespace {

std::expected<std::vector<JSONValue>, DecodeError> reportObjects(std::string_view text) {
    if (auto whole = JSONValue::parse(text)) {
        if (JSONArray* array = whole->asArray()) {
            return std::move(*array);
        }
        return std::vector<JSONValue>{std::move(*whole)};
    }
    std::vector<JSONValue> objects;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++lineNumber;
        const std::string_view line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
            auto json = JSONValue::parse(line);
            if (!json) {
                return std::unexpected(DecodeError{
                    DecodeError::Kind::dataCorrupted,
                    {},
                    "line " + std::to_string(lineNumber) + ": " + std::string(message(json.error()))});
            }
            objects.push_back(std::move(*json));
        }
        start = end + 1;
    }
    return objects;
}

}  // namespace

std::expected<std::vector<GateFailure>, DecodeError> decode(std::string_view text) {
    if (text.size() > JSONValue::maxDocumentBytes) {
        return std::unexpected(DecodeError{
            DecodeError::Kind::dataCorrupted, {}, std::string(message(JSONError(JSONError::tooLarge)))});
    }
    auto objects = reportObjects(text);
    if (!objects) {
        return std::unexpected(std::move(objects).error());
    }
    std::vector<GateFailure> failures;
    failures.reserve(objects->size());
    for (const JSONValue& object : *objects) {
        auto failure = gateFailureFromJSON(object);
        if (!failure) {
            return std::unexpected(std::move(failure).error());
        }
        failures.push_back(std::move(*failure));
    }
    return failures;
}

}  // namespace orvanta::GateReport

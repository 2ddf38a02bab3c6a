#include "core/settings/app_ref.h"

#include <unordered_set>

#include "core/json/document_limits.h"
#include "core/json/json_object_reader.h"

namespace orvanta {

JSONValue toJSON(const AppRef& app) {
    JSONObject object;
    object.emplace("bundleID", JSONValue(app.bundleID));
    object.emplace("name", JSONValue(app.name));
    return JSONValue(std::move(object));
}

std::expected<AppRef, DecodeError> appRefFromJSON(const JSONValue& json) {
    if (!json.isObject())
        return std::unexpected(
            DecodeError{DecodeError::Kind::typeMismatch, {}, "An application is not a JSON object"});
    JSONObjectReader reader(json);
    const JSONValue* bundleID = reader.member("bundleID");
    if (bundleID == nullptr)
        return std::unexpected(
            DecodeError{DecodeError::Kind::keyNotFound, "bundleID", "No bundle identifier"});
    const std::string* id = bundleID->asString();
    if (id == nullptr)
        return std::unexpected(DecodeError{DecodeError::Kind::typeMismatch, "bundleID", "Expected a text"});
    const std::string* shown = reader.text("name");
    return AppRef(*id, shown ? *shown : *id);
}

JSONValue toJSON(const std::vector<AppRef>& apps) {
    JSONArray array;
    array.reserve(apps.size());
    for (const AppRef& app : apps)
        array.push_back(toJSON(app));
    return JSONValue(std::move(array));
}

std::optional<std::vector<AppRef>> appRefListFromJSON(const JSONValue* member) {
    const JSONArray* array = member ? member->asArray() : nullptr;
    if (array == nullptr)
        return std::nullopt;
    std::vector<AppRef> apps;
    std::unordered_set<std::string> seen;
    for (std::size_t index = 0; index < array->size(); ++index) {
        if (apps.size() == DocumentLimits::maxEntries) {
            DocumentLimits::logDropped("applications", array->size() - index);
            break;
        }
        auto app = appRefFromJSON((*array)[index]);
        if (app && seen.insert(app->bundleID).second)
            apps.push_back(std::move(*app));
    }
    return apps;
}

}  // namespace orvanta

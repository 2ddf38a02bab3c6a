#include "migration_input.h"

#include <optional>

#include "core/json/json_object_reader.h"

namespace orvanta::probe {

std::expected<MigrationSituation, MigrationRefusal> readMigrationSituation(std::string_view text) {
    const auto value = JSONValue::parse(text);
    if (!value)
        return std::unexpected(MigrationRefusal{"malformed", {}});
    if (!value->isObject())
        return std::unexpected(MigrationRefusal{"notAnObject", {}});
    JSONObjectReader reader(*value);

    std::optional<std::string> bad;
    auto fault = [&bad](std::string_view name) {
        if (!bad || name < *bad)
            bad = std::string(name);
    };
    auto truth = [&](std::string_view name, bool& into) {
        if (const JSONValue* member = reader.member(name)) {
            if (auto given = member->asBool())
                into = *given;
            else
                fault(name);
        }
    };
    MigrationSituation situation;
    if (const JSONValue* member = reader.member("oldKeys")) {
        const JSONArray* keys = member->asArray();
        if (keys == nullptr)
            fault("oldKeys");
        for (const JSONValue& key : keys ? *keys : JSONArray{}) {
            if (const std::string* name = key.asString())
                situation.oldKeys.insert(*name);
            else
                fault("oldKeys");
        }
    }
    if (const JSONValue* member = reader.member("failedFolderAttempts")) {
        const JSONNumber* number = member->asNumber();
        if (auto whole = number ? number->int64() : std::nullopt)
            situation.failedFolderAttempts = *whole;
        else
            fault("failedFolderAttempts");
    }
    truth("done", situation.done);
    truth("oldFolderExists", situation.oldFolderExists);
    truth("newFolderExists", situation.newFolderExists);
    const JSONObject unknown = reader.extras();
    if (!unknown.empty() && (!bad || unknown.begin()->first < *bad))
        return std::unexpected(MigrationRefusal{"unknownMember", unknown.begin()->first});
    if (bad)
        return std::unexpected(MigrationRefusal{"badMember", *bad});
    return situation;
}

}  // namespace orvanta::probe

// migration plan: the plan of the move from the former name, for a situation given as JSON.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "commands.h"
#include "core/json/json_object_reader.h"
#include "core/json/json_value.h"
#include "core/migration/codename_migration.h"
#include "probe_support.h"

namespace {

using orvanta::JSONArray;
using orvanta::JSONObject;
using orvanta::JSONValue;
namespace CM = orvanta::CodenameMigration;

int refuse(std::string_view why, std::string_view member = {}) {
    JSONObject details{{"error", JSONValue(why)}};
    if (!member.empty())
        details.emplace("member", JSONValue(member));
    std::puts(JSONValue(std::move(details)).write(orvanta::JSONStyle::compact).value_or("{}").c_str());
    return 1;
}

JSONValue planJSON(const CM::Plan& plan) {
    JSONArray keys;
    for (const std::string& key : plan.keys)
        keys.emplace_back(key);
    JSONObject renamed;
    for (const auto& [former, current] : plan.renamed)
        renamed.emplace(former, JSONValue(current));
    return JSONValue(JSONObject{
        {"keys", JSONValue(std::move(keys))},
        {"renamed", JSONValue(std::move(renamed))},
        {"copiesFolder", JSONValue(plan.copiesFolder)},
        {"keepsAsideExistingFolder", JSONValue(plan.keepsAsideExistingFolder)},
        {"skipsFolder", plan.skipsFolder ? JSONValue(CM::rawValue(*plan.skipsFolder)) : JSONValue()},
    });
}

}  // namespace

int runMigration(int argc, char** argv) {
    if (argc != 1 || std::string_view(argv[0]) != "plan") {
        std::fputs("usage: orvanta-probe migration plan < JSON\n", stderr);
        return 1;
    }
    const std::string input = orvanta::probe::readStandardInput();
    const auto value = JSONValue::parse(input);
    if (!value)
        return refuse("malformed");
    if (!value->isObject())
        return refuse("notAnObject");
    orvanta::JSONObjectReader reader(*value);

    // Of several faults the one under the first member name in sorted order is reported.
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
    std::set<std::string> oldKeys;
    if (const JSONValue* member = reader.member("oldKeys")) {
        const JSONArray* keys = member->asArray();
        if (keys == nullptr)
            fault("oldKeys");
        for (const JSONValue& key : keys ? *keys : JSONArray{}) {
            if (const std::string* text = key.asString())
                oldKeys.insert(*text);
            else
                fault("oldKeys");
        }
    }
    std::int64_t failedFolderAttempts = 0;
    if (const JSONValue* member = reader.member("failedFolderAttempts")) {
        const auto* number = member->asNumber();
        if (auto whole = number ? number->int64() : std::nullopt)
            failedFolderAttempts = *whole;
        else
            fault("failedFolderAttempts");
    }
    bool done = false;
    bool oldFolderExists = false;
    bool newFolderExists = false;
    truth("done", done);
    truth("oldFolderExists", oldFolderExists);
    truth("newFolderExists", newFolderExists);
    const JSONObject unknown = reader.extras();
    if (!unknown.empty() && (!bad || unknown.begin()->first < *bad))
        return refuse("unknownMember", unknown.begin()->first);
    if (bad)
        return refuse("badMember", *bad);

    const auto plan = CM::plan(oldKeys, done, failedFolderAttempts, oldFolderExists, newFolderExists);
    const JSONValue answer = plan ? planJSON(*plan) : JSONValue();
    std::puts(answer.write(orvanta::JSONStyle::compact).value_or("null").c_str());
    return 0;
}

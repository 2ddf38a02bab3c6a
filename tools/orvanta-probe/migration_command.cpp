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
#include "core/json/json_value.h"
#include "core/migration/codename_migration.h"
#include "migration_input.h"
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
    const auto situation = orvanta::probe::readMigrationSituation(input);
    if (!situation)
        return refuse(situation.error().why, situation.error().member);
    const auto plan = CM::plan(situation->oldKeys, situation->done, situation->failedFolderAttempts,
                               situation->oldFolderExists, situation->newFolderExists);
    const JSONValue answer = plan ? planJSON(*plan) : JSONValue();
    std::puts(answer.write(orvanta::JSONStyle::compact).value_or("null").c_str());
    return 0;
}

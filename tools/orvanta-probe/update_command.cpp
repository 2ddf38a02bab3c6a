#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/shell/live_updates.h"
#include "commands.h"
#include "core/json/json_value.h"
#include "probe_support.h"
#include "system/files/regular_file.h"
#include "updates/appcast.h"
#include "updates/update_checker.h"

using namespace orvanta;
using orvanta::probe::printJSONLine;

namespace {

JSONValue itemJSON(const AppcastItem& item) {
    JSONObject object{
        {"title", JSONValue(item.title)},
        {"build", JSONValue(JSONNumber(item.build))},
        {"shortVersion", JSONValue(item.shortVersion)},
        {"url", JSONValue(item.url.text)},
        {"trusted", JSONValue(UpdateChecker::isTrusted(item.url))},
        {"length", JSONValue(JSONNumber(item.length))},
        {"edSignature", JSONValue(item.edSignature)},
        {"minimumSystemVersion",
         item.minimumSystemVersion ? JSONValue(*item.minimumSystemVersion) : JSONValue()},
    };
    return JSONValue(std::move(object));
}

int usage() {
    std::fputs("usage: orvanta-probe update feed FILE [--build N] | update package FILE\n", stderr);
    return 1;
}

}  // namespace

// update feed FILE [--build N]: the items an update feed gives and the one a check by a program of build
// N (0 when not given) on this system would take. update package FILE: the version the package readers
// find in a downloaded update (a Debian package or a xar archive).
int runUpdate(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const std::string_view what = argv[0];
    // A package is read whatever its size: a development build's package is larger than the download
    // limit, and the readers look at its metadata only.
    const std::size_t cap = what == "feed" ? UpdateChecker::feedLimit : std::size_t{1} << 31;
    auto bytes = readRegularFile(argv[1], cap);
    if (!bytes) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    if (bytes->size() > cap) {
        std::fprintf(stderr, "%s is larger than the probe reads\n", argv[1]);
        return 1;
    }
    if (what == "feed") {
        int64_t build = 0;
        if (argc == 4 && std::string_view(argv[2]) == "--build") {
            auto number = AppcastParser::integer(argv[3]);
            if (!number)
                return usage();
            build = *number;
        } else if (argc != 2) {
            return usage();
        }
        auto items = AppcastParser::parse(*bytes);
        if (!items) {
            printJSONLine(JSONValue(JSONObject{
                {"error",
                 JSONValue(items.error() == AppcastError::malformedFeed ? "malformedFeed" : "noItems")}}));
            return 1;
        }
        JSONArray all;
        for (const auto& item : *items)
            all.push_back(itemJSON(item));
        const auto chosen = UpdateChecker::candidate(*items, build, liveSystemVersion());
        printJSONLine(JSONValue(JSONObject{{"items", JSONValue(std::move(all))},
                                           {"candidate", chosen ? itemJSON(*chosen) : JSONValue()}}));
        return 0;
    }
    if (what == "package" && argc == 2) {
        auto version = UpdateChecker::packageVersion(*bytes);
        printJSONLine(JSONValue(JSONObject{{"version", version ? JSONValue(*version) : JSONValue()}}));
        return version ? 0 : 1;
    }
    return usage();
}

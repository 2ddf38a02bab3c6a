// doc overlay|presentation|app decode: reads one settings value as its store would, and prints what
// its writer makes of it.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "commands.h"
#include "core/json/json_value.h"
#include "core/settings/app_preferences.h"
#include "core/settings/overlay_settings.h"
#include "core/settings/presentation_settings.h"
#include "probe_support.h"

namespace {

using orvanta::JSONObject;
using orvanta::JSONValue;

int refuse(JSONObject details) {
    orvanta::probe::printJSONLine(JSONValue(std::move(details)));
    return 1;
}

int refuse(const orvanta::JSONError& error) {
    return refuse({{"error", JSONValue(orvanta::caseName(error.kind))},
                   {"message", JSONValue(orvanta::message(error))}});
}

int refuse(const orvanta::DecodeError& error) {
    return refuse({{"error", JSONValue("notAnObject")}, {"message", JSONValue(orvanta::message(error))}});
}

// The settings stores write compact JSON in field order; the probe writes the same members compact
// in sorted order.
int print(const JSONValue& written, JSONObject counts) {
    auto text = written.write(orvanta::JSONStyle::compact);
    if (!text)
        return refuse(text.error());
    std::puts(text->c_str());
    counts.emplace("skipped", JSONValue(0));
    orvanta::probe::printJSONLine(JSONValue(std::move(counts)), stderr);
    return 0;
}

}  // namespace

int runDocSettings(const char* kind, int argc, char**) {
    if (argc != 0) {
        std::fputs("usage: orvanta-probe doc overlay|presentation|app decode < FILE\n", stderr);
        return 1;
    }
    const std::string input = orvanta::probe::readStandardInput();
    const auto value = JSONValue::parse(input);
    if (!value)
        return refuse(value.error());

    const std::string_view which = kind;
    if (which == "overlay") {
        const auto settings = orvanta::overlaySettingsFromJSON(*value);
        if (!settings)
            return refuse(settings.error());
        return print(orvanta::toJSON(*settings), {});
    }
    if (which == "presentation")
        return print(orvanta::toJSON(orvanta::presentationSettingsFromJSON(*value)), {});
    if (which == "app") {
        const auto preferences = orvanta::appPreferencesFromJSON(*value);
        if (!preferences)
            return refuse(preferences.error());
        // Shortcut entries that are not combinations are held and written back; the count says how many.
        return print(
            orvanta::toJSON(*preferences),
            {{"unread", JSONValue(static_cast<std::int64_t>(preferences->shortcuts.unread.size()))}});
    }
    std::fprintf(stderr, "orvanta-probe: unknown settings kind %s\n", kind);
    return 1;
}

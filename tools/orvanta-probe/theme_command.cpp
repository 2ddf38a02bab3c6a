// theme decode < FILE: reads a theme file as the program would and prints what its writer makes of it.
// theme builtin ID, theme list: the built-in catalogue.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>

#include "commands.h"
#include "core/catalogue/built_in_themes.h"
#include "core/json/json_value.h"
#include "core/theme/theme_codec.h"
#include "probe_support.h"

namespace {

using orvanta::JSONObject;
using orvanta::JSONValue;
using orvanta::ThemeError;

// The case name and its payload under the payload's own names.
JSONValue errorJSON(const ThemeError& error) {
    JSONObject members{{"error", JSONValue(orvanta::caseName(error.kind))}};
    if (error.kind == ThemeError::Kind::unsupportedVersion) {
        members.emplace("version", error.version);
    } else if (error.kind == ThemeError::Kind::badColor) {
        members.emplace("field", error.field);
        members.emplace("value", error.value);
    }
    return JSONValue(std::move(members));
}

int printTheme(const orvanta::Theme& theme) {
    const auto text = orvanta::ThemeCodec::encode(theme);
    if (!text) {
        std::fprintf(stderr, "orvanta-probe: %s\n", std::string(orvanta::message(text.error())).c_str());
        return 1;
    }
    std::puts(text->c_str());
    return 0;
}

int decode() {
    const std::string data = orvanta::probe::readStandardInput();
    const auto theme = orvanta::ThemeCodec::decode(data);
    if (!theme) {
        std::puts(errorJSON(theme.error()).write(orvanta::JSONStyle::compact).value_or("{}").c_str());
        return 1;
    }
    return printTheme(*theme);
}

int builtin(std::string_view id) {
    const orvanta::Theme* theme = orvanta::BuiltInThemes::theme(id);
    if (theme == nullptr) {
        std::fprintf(stderr, "orvanta-probe: no built-in theme has the id %.*s\n",
                     static_cast<int>(id.size()), id.data());
        return 1;
    }
    return printTheme(*theme);
}

int list() {
    for (const orvanta::Theme& theme : orvanta::BuiltInThemes::all()) {
        std::printf("%s\t%s\t%s\n", theme.id.c_str(), theme.family.c_str(), theme.name.c_str());
    }
    return 0;
}

int usage() {
    std::fputs(
        "usage: orvanta-probe theme decode < FILE\n"
        "       orvanta-probe theme builtin ID\n"
        "       orvanta-probe theme list\n",
        stderr);
    return 1;
}

}  // namespace

int runTheme(int argc, char** argv) {
    const std::string_view verb = argc >= 1 ? argv[0] : "";
    if (verb == "decode" && argc == 1) {
        return decode();
    }
    if (verb == "builtin" && argc == 2) {
        return builtin(argv[1]);
    }
    if (verb == "list" && argc == 1) {
        return list();
    }
    return usage();
}

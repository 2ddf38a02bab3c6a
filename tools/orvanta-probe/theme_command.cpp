// theme decode < FILE: reads a theme file as the program would and prints what its writer makes of it.
// theme builtin ID, theme list: the built-in catalogue.
// theme library FOLDER: the own themes a Themes folder holds, read (and repaired) as the program does.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>

#include "app/studio/theme_store.h"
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

// The store reads the folder on the caller's thread here; nothing is queued or posted.
class InlineQueue final : public orvanta::TaskQueue, public orvanta::MainThreadQueue {
public:
    void async(std::function<void()> task) override { task(); }
    void asyncAfter(double, std::function<void()> task) override { task(); }
    bool isCurrent() const override { return true; }
    void post(std::function<void()> work) override { work(); }
};

JSONValue textList(const std::vector<std::string>& texts) {
    orvanta::JSONArray list;
    for (const std::string& text : texts)
        list.emplace_back(text);
    return JSONValue(std::move(list));
}

int library(std::string_view folder) {
    auto queue = std::make_shared<InlineQueue>();
    auto store = std::make_shared<orvanta::ThemeStore>(std::filesystem::path(folder), queue, queue);
    const orvanta::ThemeStoreLoad load = store->readFolder();
    orvanta::JSONArray themes;
    for (const orvanta::Theme& theme : load.themes)
        themes.emplace_back(JSONObject{{"id", JSONValue(theme.id)}, {"name", JSONValue(theme.name)}});
    orvanta::JSONArray copies;
    for (const orvanta::KeptCopy& copy : load.keptCopies)
        copies.emplace_back(
            JSONObject{{"keptAs", JSONValue(copy.keptAs)}, {"themeName", JSONValue(copy.themeName)}});
    const JSONValue answer(JSONObject{
        {"themes", JSONValue(std::move(themes))},
        {"keptAside", textList(load.keptAside)},
        {"keptCopies", JSONValue(std::move(copies))},
        {"couldNotOpen", textList(load.couldNotOpen)},
        {"folderUnreadable", JSONValue(load.folderUnreadable)},
    });
    std::puts(answer.write(orvanta::JSONStyle::pretty).value_or("{}").c_str());
    return 0;
}

int usage() {
    std::fputs(
        "usage: orvanta-probe theme decode < FILE\n"
        "       orvanta-probe theme builtin ID\n"
        "       orvanta-probe theme list\n"
        "       orvanta-probe theme library FOLDER\n",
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
    if (verb == "library" && argc == 2) {
        return library(argv[1]);
    }
    return usage();
}

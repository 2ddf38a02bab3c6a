// studio build DRAFT.json: a Studio draft read from a file, built into a theme, with its warnings.
// studio surprise SEED [--base ID]: a surprise look rolled over a built-in theme with a seeded generator.
// studio session SCRIPT.json: the Studio's model driven by a script (studio_session_command.cpp).
#include <charconv>
#include <cstdio>
#include <expected>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "commands.h"
#include "core/catalogue/built_in_themes.h"
#include "core/json/json_value.h"
#include "core/studio/legibility.h"
#include "core/studio/studio_draft.h"
#include "core/studio/studio_edits.h"
#include "probe_support.h"

namespace {

using orvanta::JSONArray;
using orvanta::JSONObject;
using orvanta::JSONValue;
using orvanta::StudioEdits;
using orvanta::ThemeColor;

// A refusal of the draft file, naming the member at fault.
struct DraftError {
    std::string message;
};

// The probe's own repeatable generator: the same seed rolls the same look on every run and machine.
class SeededRandom final : public orvanta::UniformRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    int below(int n) override { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }

private:
    std::mt19937_64 engine_;
};

template <typename T>
using Read = std::expected<T, DraftError>;

std::unexpected<DraftError> refused(std::string message) {
    return std::unexpected(DraftError{std::move(message)});
}

std::optional<std::string> textOf(const JSONValue& value) {
    if (const std::string* text = value.asString()) {
        return *text;
    }
    return std::nullopt;
}

Read<ThemeColor> colourOf(const JSONValue& value, const std::string& path) {
    if (auto text = textOf(value)) {
        if (auto colour = ThemeColor::parse(*text)) {
            return *colour;
        }
    }
    return refused(path + ": not a colour text (\"#RRGGBB\" or \"#RRGGBBAA\")");
}

Read<double> numberOf(const JSONValue& value, const std::string& path) {
    if (auto number = value.asDouble()) {
        return *number;
    }
    return refused(path + ": not a number");
}

template <typename T>
Read<T> caseOf(const JSONValue& value, const std::string& path, std::optional<T> (*read)(std::string_view)) {
    if (auto text = textOf(value)) {
        if (auto result = read(*text)) {
            return *result;
        }
    }
    return refused(path + ": names no case (" + value.compactText() + ")");
}

Read<orvanta::FontChoice> fontOf(const JSONValue& value) {
    if (const JSONValue* installed = value.find("installed")) {
        if (auto family = textOf(*installed)) {
            return orvanta::FontChoice::installed(*family);
        }
    }
    const auto font = caseOf(value, "edits.font", orvanta::legendFontFromRawValue);
    if (!font) {
        return std::unexpected(font.error());
    }
    return orvanta::FontChoice::named(*font);
}

// Sets one choice through `set` from what `read` made of the member, or answers why it could not.
template <typename T, typename Set>
std::optional<DraftError> take(Read<T> read, Set&& set) {
    if (!read) {
        return read.error();
    }
    set(std::move(*read));
    return std::nullopt;
}

std::optional<DraftError> takeEdit(StudioEdits& edits, const std::string& key, const JSONValue& value) {
    const std::string path = "edits." + key;
    const auto colour = [&](bool (StudioEdits::*set)(std::optional<ThemeColor>)) {
        return take(colourOf(value, path), [&](ThemeColor c) { (edits.*set)(c); });
    };
    const auto number = [&](bool (StudioEdits::*set)(std::optional<double>)) {
        return take(numberOf(value, path), [&](double n) { (edits.*set)(n); });
    };
    if (key == "profile") {
        return take(caseOf(value, path, orvanta::capProfileFromRawValue),
                    [&](auto v) { edits.setProfile(v); });
    }
    if (key == "letters") {
        return colour(&StudioEdits::setLetters);
    }
    if (key == "modifiers") {
        return colour(&StudioEdits::setModifiers);
    }
    if (key == "accent") {
        return colour(&StudioEdits::setAccent);
    }
    if (key == "legend") {
        return colour(&StudioEdits::setLegend);
    }
    if (key == "lightColour") {
        return colour(&StudioEdits::setLightColour);
    }
    if (key == "corners") {
        return number(&StudioEdits::setCorners);
    }
    if (key == "depth") {
        return number(&StudioEdits::setDepth);
    }
    if (key == "legendSize") {
        return number(&StudioEdits::setLegendSize);
    }
    if (key == "fadeMs") {
        return number(&StudioEdits::setFadeMs);
    }
    if (key == "caseCorners") {
        return number(&StudioEdits::setCaseCorners);
    }
    if (key == "font") {
        return take(fontOf(value), [&](auto v) { edits.setFont(std::move(v)); });
    }
    if (key == "placement") {
        return take(caseOf(value, path, orvanta::legendPlacementFromRawValue),
                    [&](auto v) { edits.setPlacement(v); });
    }
    if (key == "press") {
        return take(caseOf(value, path, orvanta::pressChoiceFromRawValue),
                    [&](auto v) { edits.setPress(v); });
    }
    if (key == "caseChoice") {
        return take(caseOf(value, path, orvanta::caseChoiceFromRawValue),
                    [&](auto v) { edits.setCaseChoice(v); });
    }
    if (key == "light") {
        return take(caseOf(value, path, orvanta::backlightModeFromRawValue),
                    [&](auto v) { edits.setLight(v); });
    }
    if (key == "pill") {
        return take(caseOf(value, path, orvanta::pillStyleFromRawValue), [&](auto v) { edits.setPill(v); });
    }
    if (key == "sound") {
        // null: the theme names no sound pack.
        if (value.isNull()) {
            edits.setSound(std::optional<std::string>());
        } else if (auto pack = textOf(value)) {
            edits.setSound(std::optional(*pack));
        } else {
            return DraftError{path + ": neither null nor a sound-pack id"};
        }
        return std::nullopt;
    }
    return DraftError{path + ": not a Studio choice"};
}

Read<StudioEdits> editsOf(const JSONValue& json) {
    const JSONObject* members = json.asObject();
    if (members == nullptr) {
        return refused("edits: not an object");
    }
    StudioEdits edits;
    for (const auto& [key, value] : *members) {
        if (auto error = takeEdit(edits, key, value)) {
            return std::unexpected(*error);
        }
    }
    return edits;
}

JSONValue editsJSON(const StudioEdits& edits) {
    JSONObject out;
    const auto colour = [&](std::string_view key, const std::optional<ThemeColor>& value) {
        if (value) {
            out.emplace(std::string(key), value->hex());
        }
    };
    const auto number = [&](std::string_view key, const std::optional<double>& value) {
        if (value) {
            out.emplace(std::string(key), *value);
        }
    };
    if (edits.profile()) {
        out.emplace("profile", rawValue(*edits.profile()));
    }
    colour("letters", edits.letters());
    colour("modifiers", edits.modifiers());
    colour("accent", edits.accent());
    colour("legend", edits.legend());
    number("corners", edits.corners());
    number("depth", edits.depth());
    number("legendSize", edits.legendSize());
    number("fadeMs", edits.fadeMs());
    number("caseCorners", edits.caseCorners());
    if (edits.font()) {
        const auto [font, family] = edits.font()->face();
        out.emplace("font",
                    family ? JSONValue(JSONObject{{"installed", *family}}) : JSONValue(rawValue(font)));
    }
    if (edits.placement()) {
        out.emplace("placement", rawValue(*edits.placement()));
    }
    if (edits.press()) {
        out.emplace("press", rawValue(*edits.press()));
    }
    if (edits.caseChoice()) {
        out.emplace("caseChoice", rawValue(*edits.caseChoice()));
    }
    if (edits.light()) {
        out.emplace("light", rawValue(*edits.light()));
    }
    colour("lightColour", edits.lightColour());
    if (edits.pill()) {
        out.emplace("pill", rawValue(*edits.pill()));
    }
    if (edits.sound()) {
        out.emplace("sound", *edits.sound() ? JSONValue(**edits.sound()) : JSONValue());
    }
    return JSONValue(std::move(out));
}

Read<orvanta::Theme> baseOf(const JSONValue* value) {
    if (value == nullptr) {
        return orvanta::BuiltInThemes::spaceBlack();
    }
    if (auto id = textOf(*value)) {
        if (const orvanta::Theme* theme = orvanta::BuiltInThemes::theme(*id)) {
            return *theme;
        }
        return refused("base: no built-in theme has the id " + *id);
    }
    auto theme = orvanta::Theme::fromJSON(*value);
    if (!theme) {
        return refused("base: the theme is refused (" + std::string(orvanta::caseName(theme.error().kind)) +
                       ")");
    }
    return *theme;
}

Read<orvanta::KeyID> keyOf(const JSONValue& value, const std::string& path) {
    if (auto key = orvanta::keyIDFromName(textOf(value).value_or(""))) {
        return *key;
    }
    return refused(path + ": no such key " + value.compactText());
}

// Without "id" the base is reopened as an own theme; with it, a new theme is made from the base.
Read<orvanta::StudioDraft> draftOf(const JSONValue& json) {
    if (!json.isObject()) {
        return refused("the draft is not a JSON object");
    }
    const auto base = baseOf(json.find("base"));
    if (!base) {
        return std::unexpected(base.error());
    }
    const JSONValue* id = json.find("id");
    orvanta::StudioDraft draft = id == nullptr
                                     ? orvanta::StudioDraft::reopening(*base)
                                     : orvanta::StudioDraft(*base, textOf(*id).value_or(""), base->name);
    if (const JSONValue* name = json.find("name")) {
        draft.name = textOf(*name).value_or("");
        draft.startingName = id == nullptr ? base->name : draft.name;
    }
    if (const JSONValue* edits = json.find("edits")) {
        auto read = editsOf(*edits);
        if (!read) {
            return std::unexpected(read.error());
        }
        draft.edits = std::move(*read);
    }
    if (const JSONValue* keys = json.find("keyColours"); keys != nullptr && keys->isObject()) {
        for (const auto& [keyName, pick] : *keys->asObject()) {
            const std::string path = "keyColours." + keyName;
            const auto key = keyOf(JSONValue(keyName), path);
            if (!key) {
                return std::unexpected(key.error());
            }
            orvanta::ColourOverride colours;
            for (const auto& [member, field] : {std::pair{"cap", &orvanta::ColourOverride::cap},
                                                std::pair{"legend", &orvanta::ColourOverride::legend}}) {
                if (const JSONValue* value = pick.find(member)) {
                    auto colour = colourOf(*value, path + "." + member);
                    if (!colour) {
                        return std::unexpected(colour.error());
                    }
                    colours.*field = *colour;
                }
            }
            draft.keyColours[*key] = colours;
        }
    }
    if (const JSONValue* cleared = json.find("clearedKeys"); cleared != nullptr && cleared->isArray()) {
        for (const JSONValue& element : *cleared->asArray()) {
            const auto key = keyOf(element, "clearedKeys");
            if (!key) {
                return std::unexpected(key.error());
            }
            draft.clearedKeys.insert(*key);
        }
    }
    if (const JSONValue* clears = json.find("clearsUnknownKeyColours")) {
        draft.clearsUnknownKeyColours = clears->asBool().value_or(false);
    }
    return draft;
}

JSONValue warningsJSON(const orvanta::Theme& theme) {
    JSONArray out;
    for (const auto& warning : orvanta::Legibility::warnings(theme, orvanta::Legibility::plainName)) {
        JSONArray keys;
        for (orvanta::KeyID key : warning.keys) {
            keys.emplace_back(rawValue(key));
        }
        out.emplace_back(JSONObject{
            {"group", warning.group ? JSONValue(rawValue(*warning.group)) : JSONValue()},
            {"keys", JSONValue(std::move(keys))},
            {"ratio", warning.ratio},
            {"text", warning.text},
        });
    }
    return JSONValue(std::move(out));
}

int printDraft(const orvanta::StudioDraft& draft, bool withEdits) {
    const orvanta::Theme theme = draft.build();
    JSONObject out{{"status", draft.status()}, {"theme", theme.json()}, {"warnings", warningsJSON(theme)}};
    if (withEdits) {
        out.emplace("edits", editsJSON(draft.edits));
    }
    const auto text = JSONValue(std::move(out)).write();
    if (!text) {
        std::fprintf(stderr, "orvanta-probe: %s\n", std::string(orvanta::message(text.error())).c_str());
        return 1;
    }
    std::puts(text->c_str());
    return 0;
}

int build(const char* path) {
    std::string data;
    if (std::string_view(path) == "-") {
        data = orvanta::probe::readStandardInput();
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "orvanta-probe: cannot read %s\n", path);
            return 1;
        }
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const auto json = JSONValue::parse(data);
    if (!json) {
        std::fprintf(stderr, "orvanta-probe: %s is not JSON: %s\n", path,
                     std::string(orvanta::message(json.error())).c_str());
        return 1;
    }
    const auto draft = draftOf(*json);
    if (!draft) {
        std::fprintf(stderr, "orvanta-probe: %s\n", draft.error().message.c_str());
        return 1;
    }
    return printDraft(*draft, false);
}

int surprise(int argc, char** argv) {
    std::uint64_t seed = 0;
    const std::string_view seedText = argv[0];
    const auto [end, error] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
    if (error != std::errc() || end != seedText.data() + seedText.size()) {
        std::fprintf(stderr, "orvanta-probe: the seed is a whole number, not %s\n", argv[0]);
        return 1;
    }
    std::string baseID(orvanta::BuiltInThemes::defaultID);
    if (argc == 3 && std::string_view(argv[1]) == "--base") {
        baseID = argv[2];
    } else if (argc != 1) {
        std::fputs("usage: orvanta-probe studio surprise SEED [--base ID]\n", stderr);
        return 1;
    }
    const orvanta::Theme* base = orvanta::BuiltInThemes::theme(baseID);
    if (base == nullptr) {
        std::fprintf(stderr, "orvanta-probe: no built-in theme has the id %s\n", baseID.c_str());
        return 1;
    }
    orvanta::StudioDraft draft(*base, "mine-00000000", "Surprise " + std::string(seedText));
    SeededRandom random(seed);
    draft.surprise(random);
    return printDraft(draft, true);
}

int usage() {
    std::fputs(
        "usage: orvanta-probe studio build DRAFT.json\n"
        "       orvanta-probe studio surprise SEED [--base ID]\n"
        "       orvanta-probe studio session SCRIPT.json\n"
        "       orvanta-probe studio widgets [--tab NAME] [--reduce-motion] [--quit-after SECONDS]\n",
        stderr);
    return 1;
}

}  // namespace

int runStudio(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[0]) == "build") {
        return build(argv[1]);
    }
    if (argc >= 2 && std::string_view(argv[0]) == "surprise") {
        return surprise(argc - 1, argv + 1);
    }
    if (argc >= 1 && std::string_view(argv[0]) == "session") {
        return runStudioSession(argc - 1, argv + 1);
    }
    if (argc >= 1 && std::string_view(argv[0]) == "widgets") {
        return runStudioWidgets(argc - 1, argv + 1);
    }
    return usage();
}

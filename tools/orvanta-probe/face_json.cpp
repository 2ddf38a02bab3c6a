#include "face_json.h"

#include "core/combos/key_modifiers.h"
#include "core/faces/board_face.h"
#include "core/faces/cap_face.h"
#include "core/faces/cheatsheet_settings.h"
#include "core/json/json_value.h"
#include "core/keys/key_id.h"

namespace orvanta::probe {

using nlohmann::json;

namespace {

JSONValue toJSONValue(const json& value) {
    if (value.is_object()) {
        JSONObject object;
        for (const auto& [key, member] : value.items()) {
            object[key] = toJSONValue(member);
        }
        return JSONValue(std::move(object));
    }
    if (value.is_array()) {
        JSONArray array;
        for (const json& member : value) {
            array.push_back(toJSONValue(member));
        }
        return JSONValue(std::move(array));
    }
    if (value.is_string()) {
        return JSONValue(value.get<std::string>());
    }
    if (value.is_boolean()) {
        return JSONValue(value.get<bool>());
    }
    if (value.is_number()) {
        return JSONValue(value.get<double>());
    }
    return JSONValue();
}

}  // namespace

std::optional<std::string> readFace(const json& document, std::optional<FaceLabels>& face) {
    if (!document.is_object()) {
        return "the face is not a JSON object";
    }
    const std::string kind = document.value("kind", std::string("keys"));
    FaceLabels labels;
    if (kind == "keys") {
        labels.face = BoardFace::keys();
        labels.fill = FillMode::visible;
    } else if (kind == "cheatsheet") {
        const auto modifiers = document.find("modifiers");
        if (modifiers == document.end() || !modifiers->is_number_integer()) {
            return "a cheatsheet face needs whole-number modifiers";
        }
        labels.face = BoardFace::cheatsheet(KeyModifiers{modifiers->get<std::int64_t>()},
                                            document.value("pinned", false));
    } else if (kind == "toolKeys") {
        labels.face = BoardFace::toolKeys();
    } else {
        return "kind is not one of keys, cheatsheet, toolKeys";
    }
    if (const auto fill = document.find("fill"); fill != document.end()) {
        const auto mode = fill->is_string() ? fillModeFromRawValue(fill->get<std::string>()) : std::nullopt;
        if (!mode) {
            return "fill is not one of visible, dimmed, blank";
        }
        labels.fill = *mode;
    }
    if (const auto tag = document.find("tag"); tag != document.end()) {
        if (!tag->is_string()) {
            return "tag is not a text";
        }
        labels.tag = tag->get<std::string>();
    }
    if (const auto caps = document.find("caps"); caps != document.end()) {
        if (!caps->is_object()) {
            return "caps is not an object of key names";
        }
        for (const auto& [name, value] : caps->items()) {
            const auto key = keyIDFromName(name);
            if (!key) {
                return "unknown key \"" + name + "\" in caps";
            }
            auto capFace = capFaceFromJSON(toJSONValue(value));
            if (!capFace) {
                return "the face of " + name + " does not read";
            }
            labels.caps.emplace(*key, std::move(*capFace));
        }
    }
    if (const auto held = document.find("held"); held != document.end()) {
        if (!held->is_array()) {
            return "held is not a list of key names";
        }
        for (const json& name : *held) {
            const auto key = name.is_string() ? keyIDFromName(name.get<std::string>()) : std::nullopt;
            if (!key) {
                return "held holds an unknown key";
            }
            labels.held.insert(*key);
        }
    }
    if (kind == "keys" && labels.caps.empty() && labels.tag.empty()) {
        face.reset();
    } else {
        face = std::move(labels);
    }
    return std::nullopt;
}

}  // namespace orvanta::probe

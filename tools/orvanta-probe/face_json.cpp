#include "face_json.h"

#include "core/combos/key_modifiers.h"
#include "core/faces/board_face.h"
#include "core/faces/cap_face.h"
#include "core/faces/cheatsheet_settings.h"
#include "core/json/json_object_reader.h"
#include "core/json/json_value.h"
#include "core/keys/key_id.h"

namespace orvanta::probe {

std::optional<std::string> readFace(const JSONValue& document, std::optional<FaceLabels>& face) {
    if (!document.isObject()) {
        return "the face is not a JSON object";
    }
    JSONObjectReader reader(document);
    const JSONValue* kindMember = reader.member("kind");
    const std::string* kindText = kindMember ? kindMember->asString() : nullptr;
    if (kindMember && !kindText) {
        return "kind is not one of keys, cheatsheet, toolKeys";
    }
    const std::string kind = kindText ? *kindText : "keys";
    FaceLabels labels;
    if (kind == "keys") {
        labels.face = BoardFace::keys();
        labels.fill = FillMode::visible;
    } else if (kind == "cheatsheet") {
        const JSONValue* modifiers = reader.member("modifiers");
        const JSONNumber* number = modifiers ? modifiers->asNumber() : nullptr;
        const std::optional<std::int64_t> bits =
            number && number->isInteger() ? number->int64() : std::nullopt;
        if (!bits) {
            return "a cheatsheet face needs whole-number modifiers";
        }
        labels.face = BoardFace::cheatsheet(KeyModifiers{*bits}, reader.truth("pinned").value_or(false));
    } else if (kind == "toolKeys") {
        labels.face = BoardFace::toolKeys();
    } else {
        return "kind is not one of keys, cheatsheet, toolKeys";
    }
    if (const JSONValue* fill = reader.member("fill")) {
        const auto mode = fill->isString() ? fillModeFromRawValue(*fill->asString()) : std::nullopt;
        if (!mode) {
            return "fill is not one of visible, dimmed, blank";
        }
        labels.fill = *mode;
    }
    if (const JSONValue* tag = reader.member("tag")) {
        if (!tag->isString()) {
            return "tag is not a text";
        }
        labels.tag = *tag->asString();
    }
    if (const JSONValue* caps = reader.member("caps")) {
        if (!caps->isObject()) {
            return "caps is not an object of key names";
        }
        for (const auto& [name, value] : *caps->asObject()) {
            const auto key = keyIDFromName(name);
            if (!key) {
                return "unknown key \"" + name + "\" in caps";
            }
            auto capFace = capFaceFromJSON(value);
            if (!capFace) {
                return "the face of " + name + " does not read";
            }
            labels.caps.emplace(*key, std::move(*capFace));
        }
    }
    if (const JSONValue* held = reader.member("held")) {
        if (!held->isArray()) {
            return "held is not a list of key names";
        }
        for (const JSONValue& name : *held->asArray()) {
            const auto key = name.isString() ? keyIDFromName(*name.asString()) : std::nullopt;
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

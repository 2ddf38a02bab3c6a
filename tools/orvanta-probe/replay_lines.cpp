#include "replay_lines.h"

#include <algorithm>
#include <cmath>

namespace orvanta::probe {
namespace {

using nlohmann::json;

std::string_view chipKindName(ChipKind kind) {
    switch (kind) {
        case ChipKind::shortcut:
            return "shortcut";
        case ChipKind::special:
            return "special";
        case ChipKind::layer:
            return "layer";
        case ChipKind::notice:
            return "notice";
        case ChipKind::click:
            return "click";
        case ChipKind::status:
            return "status";
    }
    return "shortcut";
}

json keycapsJSON(const std::vector<KeyCapText>& keycaps) {
    json out = json::array();
    for (const KeyCapText& cap : keycaps)
        out.push_back({{cap.isSymbol() ? "symbol" : "text", cap.string()}});
    return out;
}

}  // namespace

std::string_view layerName(CharacterLayer layer) {
    switch (layer) {
        case CharacterLayer::base:
            return "base";
        case CharacterLayer::shift:
            return "shift";
        case CharacterLayer::option:
            return "option";
        case CharacterLayer::optionShift:
            return "optionShift";
    }
    return "base";
}

json deadline(std::optional<double> next) {
    return next ? json(*next) : json(nullptr);
}

json keySetJSON(const KeySet& keys) {
    std::vector<std::string> names;
    for (KeyID key : keys)
        names.emplace_back(rawValue(key));
    std::sort(names.begin(), names.end());
    return names;
}

json faceJSON(const BoardFace& face) {
    json out;
    if (face.isKeys()) {
        out["kind"] = "keys";
    } else if (face.isToolKeys()) {
        out["kind"] = "toolKeys";
    } else if (const auto* sheet = face.asCheatsheet()) {
        out["kind"] = "cheatsheet";
        out["modifiers"] = sheet->modifiers.rawValue;
        out["glyphs"] = sheet->modifiers.glyphs();
        out["pinned"] = sheet->pinned;
    } else if (const auto* layer = face.asLayer()) {
        out["kind"] = "layer";
        out["id"] = layer->id.string();
    }
    return out;
}

json pillItemsJSON(const std::vector<PillItem>& pillItems) {
    json items = json::array();
    for (const PillItem& item : pillItems) {
        json entry = {
            {"id", item.id}, {"touched", item.touched}, {"leavingSince", deadline(item.leavingSince)}};
        if (const auto* typing = std::get_if<PillChip::Typing>(&item.chip.value)) {
            entry["typing"] = typing->text;
        } else {
            const auto& keys = std::get<PillChip::Keys>(item.chip.value);
            entry["keycaps"] = keycapsJSON(keys.keycaps);
            entry["name"] = keys.name ? json(*keys.name) : json(nullptr);
            entry["count"] = keys.count;
            entry["kind"] = chipKindName(keys.kind);
        }
        items.push_back(std::move(entry));
    }
    return items;
}

}  // namespace orvanta::probe

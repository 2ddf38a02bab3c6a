#include "pill_items.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "core/json/json_object_reader.h"

namespace orvanta::probe {

namespace {

std::optional<ChipKind> chipKind(std::string_view name) {
    static constexpr std::pair<std::string_view, ChipKind> kinds[] = {
        {"shortcut", ChipKind::shortcut}, {"special", ChipKind::special}, {"layer", ChipKind::layer},
        {"notice", ChipKind::notice},     {"click", ChipKind::click},     {"status", ChipKind::status}};
    for (const auto& [text, kind] : kinds) {
        if (text == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> wholeNumber(const JSONValue& value) {
    const JSONNumber* number = value.asNumber();
    return number && number->isInteger() ? number->int64() : std::nullopt;
}

// One item in the chip form `replay` prints; an error sentence when it does not read.
std::optional<std::string> readItem(const JSONValue& entry, std::int64_t position, PillItem& item) {
    if (!entry.isObject()) {
        return "an item is not a JSON object";
    }
    JSONObjectReader reader(entry);
    item.id = position;
    if (const JSONValue* id = reader.member("id")) {
        const auto whole = wholeNumber(*id);
        if (!whole) {
            return "id is not a whole number";
        }
        item.id = *whole;
    }
    if (const JSONValue* leaving = reader.present("leavingSince")) {
        if (!leaving->isNumber()) {
            return "leavingSince is not a number";
        }
        item.leavingSince = leaving->asNumber()->value();
    }
    if (const JSONValue* typing = reader.member("typing")) {
        if (!typing->isString()) {
            return "typing is not a text";
        }
        item.chip = PillChip::typing(*typing->asString());
        return std::nullopt;
    }
    const JSONValue* keycaps = reader.member("keycaps");
    if (keycaps == nullptr || !keycaps->isArray()) {
        return "an item has neither typing nor keycaps";
    }
    std::vector<KeyCapText> labels;
    for (const JSONValue& cap : *keycaps->asArray()) {
        const JSONObject* members = cap.asObject();
        if (members && members->size() == 1 && members->begin()->second.isString()) {
            const auto& [form, text] = *members->begin();
            if (form == "text") {
                labels.push_back(KeyCapText::text(*text.asString()));
                continue;
            }
            if (form == "symbol") {
                labels.push_back(KeyCapText::symbol(*text.asString()));
                continue;
            }
        }
        return "a keycap is not {\"text\":...} or {\"symbol\":...}";
    }
    std::optional<std::string> name;
    if (const JSONValue* found = reader.present("name")) {
        if (!found->isString()) {
            return "name is not a text";
        }
        name = *found->asString();
    }
    std::int64_t count = 1;
    if (const JSONValue* found = reader.member("count")) {
        const auto whole = wholeNumber(*found);
        if (!whole) {
            return "count is not a whole number";
        }
        count = *whole;
    }
    ChipKind kind = ChipKind::shortcut;
    if (const JSONValue* found = reader.member("kind")) {
        const auto known = found->isString() ? chipKind(*found->asString()) : std::nullopt;
        if (!known) {
            return "kind is not one of shortcut, special, layer, notice, click, status";
        }
        kind = *known;
    }
    item.chip = PillChip::keys(std::move(labels), std::move(name), count, kind);
    return std::nullopt;
}

}  // namespace

std::expected<std::vector<PillItem>, std::string> readPillItems(std::string_view text) {
    const auto document = JSONValue::parse(text);
    if (!document) {
        return std::unexpected("the items are not JSON");
    }
    if (!document->isArray()) {
        return std::unexpected("the items are not a JSON array");
    }
    std::vector<PillItem> items;
    for (const JSONValue& entry : *document->asArray()) {
        PillItem item;
        if (auto error = readItem(entry, static_cast<std::int64_t>(items.size()) + 1, item)) {
            return std::unexpected(std::move(*error));
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace orvanta::probe

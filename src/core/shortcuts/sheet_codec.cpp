#include "core/shortcuts/sheet_codec.h"
#include "core/json/document_limits.h"
#include "core/json/json_object_reader.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/combos/key_spec.h"

namespace orvanta {
namespace {

constexpr std::string_view versionKey = "version";
constexpr std::string_view appKey = "app";
constexpr std::string_view renameKey = "rename";
constexpr std::string_view hideKey = "hide";
constexpr std::string_view addKey = "add";

std::optional<std::string> canonicalKeyText(std::string_view text) {
    std::optional<std::vector<KeySignature>> steps = KeySpec::parse(text);
    if (!steps)
        return std::nullopt;
    return KeySpec::format(*steps);
}

JSONValue wrapped(std::string_view member, JSONValue value) {
    JSONObject object;
    object.emplace(member, std::move(value));
    return JSONValue(std::move(object));
}

DecodeError decodeError(DecodeError::Kind kind, std::string_view path, std::string description) {
    return DecodeError{kind, std::string(path), std::move(description)};
}

struct App {
    std::string bundleID;
    std::string name;
    JSONObject extras;
};

std::optional<App> readApp(const JSONValue* value) {
    if (value == nullptr || !value->isObject())
        return std::nullopt;
    JSONObjectReader reader(*value);
    const std::string* bundleID = reader.text("bundleID");
    if (bundleID == nullptr || !SheetOverrides::isValidBundleID(*bundleID))
        return std::nullopt;
    App app{*bundleID, *bundleID, {}};
    if (const std::string* name = reader.text("name")) {
        std::string clean = SheetOverrides::cleanText(*name);
        if (!SheetOverrides::isBlank(clean))
            app.name = std::move(clean);
    }
    app.extras = reader.extras();
    return app;
}

// Whether one more entry of a part may be read; past the limit the rest of the part is dropped.
bool withinLimit(std::size_t read, std::size_t total, std::string_view part) {
    if (read < DocumentLimits::maxEntries)
        return true;
    DocumentLimits::logDropped(part, total - read);
    return false;
}

void readRenames(const JSONValue& value, SheetOverrides& sheet) {
    // Members come in ascending name order, so of two spellings of the same keys the later name wins.
    std::size_t read = 0;
    for (const auto& [key, member] : *value.asObject()) {
        if (!withinLimit(read++, value.asObject()->size(), renameKey))
            break;
        std::optional<std::string> keys = member.isString() ? canonicalKeyText(key) : std::nullopt;
        if (keys) {
            sheet.renamed.insert_or_assign(std::move(*keys), SheetOverrides::cleanText(*member.asString()));
        } else {
            sheet.unparsed.push_back(wrapped(renameKey, wrapped(key, member)));
        }
    }
}

void readHides(const JSONValue& value, SheetOverrides& sheet) {
    std::size_t read = 0;
    for (const JSONValue& element : *value.asArray()) {
        if (!withinLimit(read++, value.asArray()->size(), hideKey))
            break;
        std::optional<std::string> keys =
            element.isString() ? canonicalKeyText(*element.asString()) : std::nullopt;
        if (keys) {
            sheet.hidden.insert(std::move(*keys));
        } else {
            sheet.unparsed.push_back(wrapped(hideKey, element));
        }
    }
}

void readAdditions(const JSONValue& value, SheetOverrides& sheet) {
    std::size_t read = 0;
    for (const JSONValue& element : *value.asArray()) {
        if (!withinLimit(read++, value.asArray()->size(), addKey))
            break;
        if (auto shortcut = addedShortcutFromJSON(element)) {
            sheet.added.push_back(std::move(*shortcut));
        } else {
            sheet.unparsed.push_back(wrapped(addKey, element));
        }
    }
}

}  // namespace

std::string_view caseName(SheetError::Kind kind) {
    switch (kind) {
        case SheetError::Kind::unsupportedVersion:
            return "unsupportedVersion";
        case SheetError::Kind::notJSON:
            return "notJSON";
        case SheetError::Kind::missingApp:
            return "missingApp";
        case SheetError::Kind::tooLarge:
            break;
    }
    return "tooLarge";
}

JSONValue toJSON(const AddedShortcut& shortcut) {
    JSONObject object = shortcut.extras;
    object.insert_or_assign("keys", JSONValue(KeySpec::format(shortcut.keys)));
    object.insert_or_assign("name", JSONValue(shortcut.name));
    object.insert_or_assign("group", JSONValue(shortcut.group));
    return JSONValue(std::move(object));
}

std::expected<AddedShortcut, DecodeError> addedShortcutFromJSON(const JSONValue& json) {
    if (!json.isObject())
        return std::unexpected(
            decodeError(DecodeError::Kind::typeMismatch, "", "An added shortcut is an object"));
    JSONObjectReader reader(json);
    const JSONValue* keys = reader.member("keys");
    if (keys == nullptr || !keys->isString())
        return std::unexpected(
            decodeError(keys == nullptr ? DecodeError::Kind::keyNotFound : DecodeError::Kind::typeMismatch,
                        "keys", "An added shortcut needs its keys as text"));
    std::optional<std::vector<KeySignature>> steps = KeySpec::parse(*keys->asString());
    if (!steps)
        return std::unexpected(
            decodeError(DecodeError::Kind::dataCorrupted, "keys", "Not a key sequence this version reads"));
    const JSONValue* name = reader.member("name");
    if (name == nullptr || !name->isString())
        return std::unexpected(
            decodeError(name == nullptr ? DecodeError::Kind::keyNotFound : DecodeError::Kind::typeMismatch,
                        "name", "An added shortcut needs a name"));
    std::string cleanName = SheetOverrides::cleanText(*name->asString());
    if (SheetOverrides::isBlank(cleanName))
        return std::unexpected(decodeError(DecodeError::Kind::dataCorrupted, "name", "The name is blank"));

    AddedShortcut shortcut{
        std::move(*steps), std::move(cleanName), std::string(AddedShortcut::defaultGroup), {}};
    if (const std::string* group = reader.text("group")) {
        std::string cleanGroup = SheetOverrides::cleanText(*group);
        if (!SheetOverrides::isBlank(cleanGroup))
            shortcut.group = std::move(cleanGroup);
    }
    shortcut.extras = reader.extras();
    return shortcut;
}

namespace SheetCodec {

std::expected<SheetOverrides, SheetError> decode(std::string_view data) {
    if (data.size() > maxFileBytes)
        return std::unexpected(SheetError::tooLarge());
    std::expected<JSONValue, JSONError> root = JSONValue::parse(data);
    if (!root || !root->isObject())
        return std::unexpected(SheetError::notJSON());

    JSONObjectReader reader(std::move(*root));
    SheetOverrides sheet;
    // A version of the wrong type reads as 1 and nothing is recorded: the writer always writes a number.
    sheet.version = reader.integer(versionKey, SheetOverrides::currentVersion);
    if (sheet.version < 1)
        return std::unexpected(SheetError::unsupportedVersion(sheet.version));

    std::optional<App> app = readApp(reader.member(appKey));
    if (!app)
        return std::unexpected(SheetError::missingApp());
    sheet.bundleID = std::move(app->bundleID);
    sheet.appName = std::move(app->name);
    if (!app->extras.empty())
        sheet.extras.insert_or_assign(std::string(appKey), JSONValue(std::move(app->extras)));

    if (const JSONValue* rename = reader.member(renameKey)) {
        if (rename->isObject())
            readRenames(*rename, sheet);
        else
            sheet.extras.insert_or_assign(std::string(renameKey), *rename);
    }
    if (const JSONValue* hide = reader.member(hideKey)) {
        if (hide->isArray())
            readHides(*hide, sheet);
        else
            sheet.extras.insert_or_assign(std::string(hideKey), *hide);
    }
    if (const JSONValue* add = reader.member(addKey)) {
        if (add->isArray())
            readAdditions(*add, sheet);
        else
            sheet.extras.insert_or_assign(std::string(addKey), *add);
    }
    for (auto& [key, member] : reader.extras())
        sheet.extras.insert_or_assign(key, std::move(member));
    return sheet;
}

std::expected<std::string, JSONError> encode(const SheetOverrides& sheet) {
    JSONObject app;
    if (auto carried = sheet.extras.find(appKey); carried != sheet.extras.end() && carried->second.isObject())
        app = *carried->second.asObject();
    app.insert_or_assign("bundleID", JSONValue(sheet.bundleID));
    app.insert_or_assign("name", JSONValue(sheet.appName));

    JSONObject file = sheet.extras;
    file.insert_or_assign(std::string(appKey), JSONValue(std::move(app)));
    file.insert_or_assign(std::string(versionKey), JSONValue(sheet.version));

    JSONObject rename;
    for (const auto& [keys, name] : sheet.renamed)
        rename.emplace(keys, JSONValue(name));
    JSONArray hide;
    for (const std::string& keys : sheet.hidden)
        hide.emplace_back(keys);
    JSONArray add;
    for (const AddedShortcut& shortcut : sheet.added)
        add.push_back(toJSON(shortcut));

    for (const JSONValue& entry : sheet.unparsed) {
        const JSONObject* object = entry.asObject();
        if (object == nullptr || object->size() != 1)
            continue;
        const auto& [kind, value] = *object->begin();
        if (kind == renameKey && value.isObject()) {
            // The person's current names win over entries this version could not read.
            for (const auto& [keys, name] : *value.asObject())
                rename.emplace(keys, name);
        } else if (kind == hideKey) {
            hide.push_back(value);
        } else if (kind == addKey) {
            add.push_back(value);
        }
    }

    if (!rename.empty())
        file.insert_or_assign(std::string(renameKey), JSONValue(std::move(rename)));
    if (!hide.empty())
        file.insert_or_assign(std::string(hideKey), JSONValue(std::move(hide)));
    if (!add.empty())
        file.insert_or_assign(std::string(addKey), JSONValue(std::move(add)));
    return JSONValue(std::move(file)).write(JSONStyle::pretty);
}

}  // namespace SheetCodec
}  // namespace orvanta

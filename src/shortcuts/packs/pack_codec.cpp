#include "shortcuts/packs/pack_codec.h"

#include <utility>

#include "core/combos/key_spec.h"
#include "core/json/json_object_reader.h"

namespace orvanta::PackCodec {
namespace {

template <class T>
using Read = std::expected<T, PackError>;

Read<std::string> requiredString(JSONObjectReader& reader, std::string_view key) {
    const std::string* text = reader.text(key);
    if (text == nullptr)
        return std::unexpected(PackError::missingField(reader.pathOf(key)));
    return *text;
}

Read<const JSONArray*> requiredArray(JSONObjectReader& reader, std::string_view key) {
    const JSONValue* value = reader.member(key);
    if (value == nullptr || !value->isArray())
        return std::unexpected(PackError::missingField(reader.pathOf(key)));
    return value->asArray();
}

Read<std::vector<std::string>> requiredStrings(JSONObjectReader& reader, std::string_view key) {
    auto array = requiredArray(reader, key);
    if (!array)
        return std::unexpected(array.error());
    std::vector<std::string> strings;
    strings.reserve((*array)->size());
    for (std::size_t i = 0; i < (*array)->size(); ++i) {
        const JSONValue& element = (**array)[i];
        if (!element.isString())
            return std::unexpected(
                PackError::missingField(reader.pathOf(key) + "[" + std::to_string(i) + "]"));
        strings.push_back(*element.asString());
    }
    return strings;
}

Read<int64_t> packVersion(JSONObjectReader& reader) {
    const JSONValue* value = reader.member("version");
    const JSONNumber* number = value ? value->asNumber() : nullptr;
    std::optional<int64_t> whole = number ? number->int64() : std::nullopt;
    if (!whole)
        return std::unexpected(PackError::missingField("version"));
    if (*whole < 1)
        return std::unexpected(PackError::unsupportedVersion(*whole));
    return *whole;
}

Read<PackEntry> readEntry(const JSONValue& value, const std::string& path) {
    if (!value.isObject())
        return std::unexpected(PackError::missingField(path));
    JSONObjectReader reader(value, path);
    PackEntry entry;
    auto name = requiredString(reader, "name");
    if (!name)
        return std::unexpected(name.error());
    entry.name = std::move(*name);
    auto keysText = requiredString(reader, "keys");
    if (!keysText)
        return std::unexpected(keysText.error());
    auto keys = KeySpec::parse(*keysText);
    if (!keys)
        return std::unexpected(PackError::badKeys(entry.name, *keysText));
    entry.keys = std::move(*keys);
    if (const JSONValue* command = reader.member("command"); command && command->isString())
        entry.command = *command->asString();
    if (const JSONValue* alias = reader.member("alias"); alias && alias->isBool())
        entry.isAlias = *alias->asBool();
    entry.extras = reader.extras();
    return entry;
}

Read<PackGroup> readGroup(const JSONValue& value, const std::string& path) {
    if (!value.isObject())
        return std::unexpected(PackError::missingField(path));
    JSONObjectReader reader(value, path);
    PackGroup group;
    auto name = requiredString(reader, "name");
    if (!name)
        return std::unexpected(name.error());
    group.name = std::move(*name);
    auto shortcuts = requiredArray(reader, "shortcuts");
    if (!shortcuts)
        return std::unexpected(shortcuts.error());
    const std::string shortcutsPath = reader.pathOf("shortcuts");
    for (std::size_t j = 0; j < (*shortcuts)->size(); ++j) {
        auto entry = readEntry((**shortcuts)[j], shortcutsPath + "[" + std::to_string(j) + "]");
        if (!entry)
            return std::unexpected(entry.error());
        group.entries.push_back(std::move(*entry));
    }
    group.extras = reader.extras();
    return group;
}

JSONValue strings(const std::vector<std::string>& list) {
    JSONArray array;
    array.reserve(list.size());
    for (const std::string& text : list)
        array.emplace_back(text);
    return JSONValue(std::move(array));
}

JSONValue entryJSON(const PackEntry& entry) {
    JSONObject object = entry.extras;
    object.insert_or_assign("keys", JSONValue(KeySpec::format(entry.keys)));
    object.insert_or_assign("name", JSONValue(entry.name));
    if (entry.command)
        object.insert_or_assign("command", JSONValue(*entry.command));
    else
        object.erase("command");
    if (entry.isAlias)
        object.insert_or_assign("alias", JSONValue(true));
    else
        object.erase("alias");
    return JSONValue(std::move(object));
}

JSONValue groupJSON(const PackGroup& group) {
    JSONObject object = group.extras;
    object.insert_or_assign("name", JSONValue(group.name));
    JSONArray entries;
    entries.reserve(group.entries.size());
    for (const PackEntry& entry : group.entries)
        entries.push_back(entryJSON(entry));
    object.insert_or_assign("shortcuts", JSONValue(std::move(entries)));
    return JSONValue(std::move(object));
}

}  // namespace

std::expected<Pack, PackError> decode(std::string_view data) {
    auto parsed = JSONValue::parse(data);
    if (!parsed || !parsed->isObject())
        return std::unexpected(PackError::notJSON());
    JSONObjectReader reader(*parsed);
    Pack pack;
    auto version = packVersion(reader);
    if (!version)
        return std::unexpected(version.error());
    pack.version = *version;
    auto app = requiredString(reader, "app");
    if (!app)
        return std::unexpected(app.error());
    pack.app = std::move(*app);
    auto bundleIDs = requiredStrings(reader, "bundleIDs");
    if (!bundleIDs)
        return std::unexpected(bundleIDs.error());
    pack.bundleIDs = std::move(*bundleIDs);
    if (reader.member("bundleIDPrefixes") != nullptr) {
        auto prefixes = requiredStrings(reader, "bundleIDPrefixes");
        if (!prefixes)
            return std::unexpected(prefixes.error());
        pack.bundleIDPrefixes = std::move(*prefixes);
    }
    auto source = requiredString(reader, "source");
    if (!source)
        return std::unexpected(source.error());
    pack.source = std::move(*source);
    auto reviewed = requiredString(reader, "reviewed");
    if (!reviewed)
        return std::unexpected(reviewed.error());
    pack.reviewed = std::move(*reviewed);
    auto groups = requiredArray(reader, "groups");
    if (!groups)
        return std::unexpected(groups.error());
    for (std::size_t i = 0; i < (*groups)->size(); ++i) {
        auto group = readGroup((**groups)[i], "groups[" + std::to_string(i) + "]");
        if (!group)
            return std::unexpected(group.error());
        pack.groups.push_back(std::move(*group));
    }
    pack.extras = reader.extras();
    return pack;
}

std::expected<std::string, JSONError> encode(const Pack& pack) {
    JSONObject object = pack.extras;
    object.insert_or_assign("version", JSONValue(pack.version));
    object.insert_or_assign("app", JSONValue(pack.app));
    object.insert_or_assign("bundleIDs", strings(pack.bundleIDs));
    if (pack.bundleIDPrefixes.empty())
        object.erase("bundleIDPrefixes");
    else
        object.insert_or_assign("bundleIDPrefixes", strings(pack.bundleIDPrefixes));
    object.insert_or_assign("source", JSONValue(pack.source));
    object.insert_or_assign("reviewed", JSONValue(pack.reviewed));
    JSONArray groups;
    groups.reserve(pack.groups.size());
    for (const PackGroup& group : pack.groups)
        groups.push_back(groupJSON(group));
    object.insert_or_assign("groups", JSONValue(std::move(groups)));
    return JSONValue(std::move(object)).write(JSONStyle::pretty);
}

}  // namespace orvanta::PackCodec

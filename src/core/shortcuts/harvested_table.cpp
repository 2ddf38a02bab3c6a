#include "core/shortcuts/harvested_table.h"

#include <utility>

#include "core/json/json_object_reader.h"
#include "core/text/unicode.h"

namespace orvanta {

JSONValue toJSON(const HarvestedItem& item) {
    JSONArray path;
    path.reserve(item.menuPath.size());
    for (const std::string& title : item.menuPath)
        path.emplace_back(title);
    JSONObject object{
        {"title", JSONValue(item.title)},
        {"signature", toJSON(item.signature)},
        {"menuPath", JSONValue(std::move(path))},
    };
    if (item.suspect)
        object.emplace("suspect", JSONValue(true));
    return JSONValue(std::move(object));
}

std::expected<HarvestedItem, DecodeError> harvestedItemFromJSON(const JSONValue& json) {
    using Kind = DecodeError::Kind;
    if (!json.isObject())
        return std::unexpected(DecodeError{Kind::typeMismatch, {}, "Expected a menu item object"});
    JSONObjectReader reader(json);
    auto title = reader.required("title");
    if (!title)
        return std::unexpected(title.error());
    if (!(*title)->isString())
        return std::unexpected(DecodeError{Kind::typeMismatch, "title", "Expected a title"});
    auto signatureMember = reader.required("signature");
    if (!signatureMember)
        return std::unexpected(signatureMember.error());
    auto signature = keySignatureFromJSON(**signatureMember);
    if (!signature)
        return std::unexpected(std::move(signature.error()).under("signature"));
    auto pathMember = reader.required("menuPath");
    if (!pathMember)
        return std::unexpected(pathMember.error());
    const JSONArray* path = (*pathMember)->asArray();
    if (path == nullptr)
        return std::unexpected(DecodeError{Kind::typeMismatch, "menuPath", "Expected a list of titles"});
    HarvestedItem item{*(*title)->asString(), *signature, {}, reader.truth("suspect").value_or(false)};
    item.menuPath.reserve(path->size());
    for (const JSONValue& element : *path) {
        const std::string* text = element.asString();
        if (text == nullptr)
            return std::unexpected(DecodeError{Kind::typeMismatch, "menuPath", "Expected a list of titles"});
        item.menuPath.push_back(*text);
    }
    return item;
}

ShortcutTable::ShortcutTable(std::string bundleID, std::string appName, std::vector<HarvestedItem> items,
                             double harvestedAt, int64_t structureHash, bool truncated, int64_t axErrors,
                             bool incomplete, bool awaitsOpening)
    : bundleID_(std::move(bundleID)),
      appName_(std::move(appName)),
      items_(std::move(items)),
      harvestedAt_(harvestedAt),
      structureHash_(structureHash),
      truncated_(truncated),
      axErrors_(axErrors),
      incomplete_(incomplete || awaitsOpening || truncated || axErrors >= 1),
      awaitsOpening_(awaitsOpening) {
    bySignature_.reserve(items_.size() * 2);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const KeySignature& signature = items_[i].signature;
        if (signature.keyCode)
            bySignature_.try_emplace(keyCodeKey(signature.modifiers, *signature.keyCode), i);
        if (signature.character)
            bySignature_.try_emplace(characterKey(signature.modifiers, *signature.character), i);
    }
}

ShortcutTable ShortcutTable::markedIncomplete() const {
    return ShortcutTable(bundleID_, appName_, items_, harvestedAt_, structureHash_, truncated_, axErrors_,
                         true, awaitsOpening_);
}

std::string ShortcutTable::keyCodeKey(KeyModifiers modifiers, uint16_t keyCode) {
    return std::to_string(modifiers.rawValue) + ":k" + std::to_string(keyCode);
}

std::string ShortcutTable::characterKey(KeyModifiers modifiers, std::string_view character) {
    return std::to_string(modifiers.rawValue) + ":c" + unicode::lowercased(character);
}

const HarvestedItem* ShortcutTable::item(uint16_t keyCode, KeyModifiers modifiers,
                                         std::optional<std::string_view> character) const {
    if (auto found = bySignature_.find(keyCodeKey(modifiers, keyCode)); found != bySignature_.end())
        return &items_[found->second];
    if (character) {
        if (auto found = bySignature_.find(characterKey(modifiers, *character)); found != bySignature_.end())
            return &items_[found->second];
    }
    return nullptr;
}

bool ShortcutTable::operator==(const ShortcutTable& other) const {
    // The lookup follows from the items.
    return bundleID_ == other.bundleID_ && appName_ == other.appName_ && items_ == other.items_ &&
           harvestedAt_ == other.harvestedAt_ && structureHash_ == other.structureHash_ &&
           truncated_ == other.truncated_ && axErrors_ == other.axErrors_ &&
           incomplete_ == other.incomplete_ && awaitsOpening_ == other.awaitsOpening_;
}

}  // namespace orvanta

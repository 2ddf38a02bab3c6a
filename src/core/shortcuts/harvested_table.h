#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/combos/key_signature.h"
#include "core/json/json_value.h"

namespace orvanta {

// One menu item that has a keyboard shortcut, as a menu read found it.
struct HarvestedItem {
    std::string title;  // normalised
    KeySignature signature;
    // The top menu's title as read, each submenu's normalised title, and the item's own title last.
    std::vector<std::string> menuPath;
    // The application may not honour the key as read (it names the item's own mnemonic letter, or is a
    // printable key without a modifier): what the shortcut pack says of the same command wins.
    bool suspect = false;

    bool operator==(const HarvestedItem&) const = default;
};

// {"title", "signature", "menuPath"}, and "suspect" when it is; the first three are needed to read one
// back.
JSONValue toJSON(const HarvestedItem& item);
std::expected<HarvestedItem, DecodeError> harvestedItemFromJSON(const JSONValue& json);

// Everything one read of one application's menus produced. A table that stopped early or met failed
// reads is marked incomplete whatever its maker says, so that nobody takes it for the whole menu.
class ShortcutTable {
public:
    ShortcutTable(std::string bundleID, std::string appName, std::vector<HarvestedItem> items,
                  double harvestedAt, int64_t structureHash, bool truncated, int64_t axErrors,
                  bool incomplete, bool awaitsOpening = false);

    ShortcutTable markedIncomplete() const;

    // The key-code key first; when that misses and a character is given, the character key.
    const HarvestedItem* item(uint16_t keyCode, KeyModifiers modifiers,
                              std::optional<std::string_view> character = std::nullopt) const;

    const std::string& bundleID() const { return bundleID_; }
    const std::string& appName() const { return appName_; }
    const std::vector<HarvestedItem>& items() const { return items_; }
    // Lookup text ("1:k12", "1:cq") to the index in items() of the first item that claims it.
    const std::unordered_map<std::string, std::size_t>& bySignature() const { return bySignature_; }
    // The caller's "now" for this read, seconds since 1970.
    double harvestedAt() const { return harvestedAt_; }
    // Fingerprint of the menu bar's top titles; 0 when the menu bar was not read.
    int64_t structureHash() const { return structureHash_; }
    bool truncated() const { return truncated_; }
    int64_t axErrors() const { return axErrors_; }
    bool incomplete() const { return incomplete_; }
    // Incomplete because the menus had no items yet: some toolkits build a menu only when it first
    // opens, so reading again before then finds the same.
    bool awaitsOpening() const { return awaitsOpening_; }

    // "modifiers:k<code>" and "modifiers:c<lower-case character>".
    static std::string keyCodeKey(KeyModifiers modifiers, uint16_t keyCode);
    static std::string characterKey(KeyModifiers modifiers, std::string_view character);

    bool operator==(const ShortcutTable& other) const;

private:
    std::string bundleID_;
    std::string appName_;
    std::vector<HarvestedItem> items_;
    std::unordered_map<std::string, std::size_t> bySignature_;
    double harvestedAt_ = 0;
    int64_t structureHash_ = 0;
    bool truncated_ = false;
    int64_t axErrors_ = 0;
    bool incomplete_ = false;
    bool awaitsOpening_ = false;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::HarvestedItem> {
    std::size_t operator()(const orvanta::HarvestedItem& item) const noexcept {
        std::size_t h = std::hash<std::string>{}(item.title);
        h = h * 31 + std::hash<orvanta::KeySignature>{}(item.signature);
        for (const std::string& title : item.menuPath)
            h = h * 31 + std::hash<std::string>{}(title);
        return h;
    }
};
